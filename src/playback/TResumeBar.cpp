#include "playback/TResumeBar.h"

#include "common/TimeFormat.h"
#include "playback/ViewerCommands.h"
#include "windows/Accessibility.h"
#include "windows/DesignScale.h"
#include "windows/MediaButton.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>

namespace od {

namespace {
// How often the playing time is counted (ms).
constexpr int kTickMs = 250;
} // namespace

TResumeBar::TResumeBar(QWidget* aParent) : QFrame(aParent) {
  setObjectName(QStringLiteral("barResume"));
  // Qt makes a frame of a QFrame, which a screen reader takes for a window within the viewer:
  // the bar is a group of two buttons.
  SetAccessibleRole(this, QAccessible::Grouping);
  // Dark, as the video below it, with the buttons standing out.
  setStyleSheet(QStringLiteral("QFrame#barResume { background: #2b2b2b; border-bottom: 1px solid "
                               "#555555; }"));
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(ScaledX(6, this), ScaledY(4, this), ScaledX(6, this),
                             ScaledY(4, this));
  layout->setSpacing(ScaledX(6, this));
  auto makeButton = [this, layout](const char* aName, const char* aKeyName,
                                   void (TResumeBar::*aSignal)()) {
    auto* button = new QPushButton(this);
    button->setObjectName(QString::fromLatin1(aName));
    // Reached with Tab, never by a click: Space goes on pausing the video unless the user has
    // walked to the button, which Space then presses.
    button->setFocusPolicy(Qt::TabFocus);
    TakesSpace(button);
    layout->addWidget(button);
    connect(button, &QPushButton::clicked, this, [this, aSignal] { Answer(aSignal); });
    // The key works in the whole window while the offer stands, and only then.
    const TViewerCommand& command = ViewerCommand(aKeyName);
    auto* key = new QShortcut(command.sequence(), this);
    key->setObjectName(QString::fromLatin1(command.name));
    key->setContext(Qt::WindowShortcut);
    key->setEnabled(false);
    FKeys << key;
    connect(key, &QShortcut::activated, this, [this, aSignal] { Answer(aSignal); });
    return button;
  };
  FContinue = makeButton("btnResumeContinue", "keyResumeContinue", &TResumeBar::Accepted);
  FRestart = makeButton("btnResumeRestart", "keyResumeRestart", &TResumeBar::Declined);
  layout->addStretch(1);
  FTicker = new QTimer(this);
  FTicker->setInterval(kTickMs);
  connect(FTicker, &QTimer::timeout, this, &TResumeBar::Tick);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  hide();
  RetranslateUi();
}

void TResumeBar::Offer(qint64 aAt) {
  FAt = aAt;
  FOffered = true;
  // An offer made while another stands starts its count again from zero.
  FPlayed = 0;
  RetranslateUi();
  show();
  for (QShortcut* key : std::as_const(FKeys))
    key->setEnabled(true);
  FTicker->start();
}

void TResumeBar::Withdraw() {
  FOffered = false;
  FTicker->stop();
  for (QShortcut* key : std::as_const(FKeys))
    key->setEnabled(false);
  hide();
}

void TResumeBar::Answer(void (TResumeBar::*aSignal)()) {
  if (!FOffered) return;
  // Withdrawn before the signal goes out, so a slot that calls Offer again is not undone on
  // return.
  Withdraw();
  emit(this->*aSignal)();
}

void TResumeBar::Tick() {
  if (!FOffered || !FPlaying || !FPlaying()) return;
  // Adds the nominal interval, not measured time, judged by the probe at this instant: at the
  // default 15000 ms the bar goes on the 60th playing tick (60 × 250), and paused ticks add
  // nothing.
  FPlayed += kTickMs;
  if (FPlayed >= FExpireMs) Answer(&TResumeBar::Expired);
}

void TResumeBar::RetranslateUi() {
  // Reads FAt, so Offer must set it first; a language change keeps the time offered.
  FContinue->setText(tr("Continuar de %1").arg(FormatTime(FAt, QLatin1String(TimeFormat))));
  FContinue->setToolTip(tr("Continuar a aula de onde ela parou (C)"));
  FContinue->setAccessibleName(FContinue->text());
  FRestart->setText(tr("Começar do início"));
  FRestart->setToolTip(tr("Começar a aula do início (Home)"));
  FRestart->setAccessibleName(FRestart->text());
}

void TResumeBar::changeEvent(QEvent* aEvent) {
  if (aEvent->type() == QEvent::LanguageChange) RetranslateUi();
  QFrame::changeEvent(aEvent);
}

} // namespace od
