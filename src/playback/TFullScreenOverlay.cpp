/*
 * Builds one frameless tool window that serves as the note box or as the mark banner, as the
 * constructor's flag decides. ShowNote and ShowMark fill in the content first, then Place sizes
 * the window from it, and then it is shown. Link names travel as a property on the buttons: Links
 * reads them back, and the number keys look them up through Links at the press. The banner hides
 * by its timer, which ShowNote does not start.
 */
#include "playback/TFullScreenOverlay.h"

#include "windows/DesignScale.h"
#include "windows/PlainText.h"

#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

namespace od {

namespace {

// Light text on a dark, nearly opaque ground: readable over any picture (contrast over 12:1).
const char* kStyle = R"(
QWidget#fullScreenOverlay { background: rgba(16, 16, 16, 235); border: 1px solid #606060; }
QLabel { color: #f4f4f4; }
QPushButton { color: #ffffff; background: #2d5a88; border: 1px solid #8fb4dc; padding: 4px 10px;
              text-align: left; }
QPushButton:focus { border: 2px solid #ffd54a; }
)";

// Word wrap makes the label's height depend on its width, which is why Place fixes the width
// before it measures the height.
QLabel* PlainLabel(QWidget* aParent, const char* aName) {
  auto* label = new QLabel(aParent);
  label->setObjectName(QString::fromLatin1(aName));
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  return label;
}

} // namespace

TFullScreenOverlay::TFullScreenOverlay(QWidget* aViewer, bool aNote)
    : QWidget(aViewer, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      FNote(aNote) {
  setObjectName(QStringLiteral("fullScreenOverlay"));
  setAttribute(Qt::WA_StyledBackground);
  setStyleSheet(QString::fromLatin1(kStyle));
  // The banner must leave the keyboard with the viewer; the note box needs to be active for its
  // shortcuts and buttons to work.
  if (!aNote) setAttribute(Qt::WA_ShowWithoutActivating);
  auto* layout = new QVBoxLayout(this);
  const int gap = ScaledX(12, this);
  layout->setContentsMargins(gap, gap, gap, gap);
  layout->setSpacing(ScaledY(8, this));
  FName = PlainLabel(this, aNote ? "lblOverlayNoteName" : "lblOverlayMarkName");
  QFont bold = FName->font();
  bold.setBold(true);
  bold.setPointSizeF(bold.pointSizeF() * (aNote ? 1.3 : 1.6));
  FName->setFont(bold);
  layout->addWidget(FName);
  FText = PlainLabel(this, "lblOverlayNoteText");
  QFont text = FText->font();
  text.setPointSizeF(text.pointSizeF() * 1.2);
  FText->setFont(text);
  layout->addWidget(FText);
  FLinks = new QWidget(this);
  FLinksLayout = new QVBoxLayout(FLinks);
  FLinksLayout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(FLinks);
  // Both kinds build the same widgets, so Text and Links can be called on a banner too and give
  // empty results there.
  FText->setVisible(aNote);
  FLinks->setVisible(aNote);

  FHide = new QTimer(this);
  FHide->setSingleShot(true);
  connect(FHide, &QTimer::timeout, this, &QWidget::hide);
  if (aNote) {
    // Space would otherwise press the focused link button; a shortcut is matched before the key
    // reaches that button.
    auto* space = new QShortcut(QKeySequence(Qt::Key_Space), this);
    connect(space, &QShortcut::activated, this, &TFullScreenOverlay::PauseRequested);
    for (int n = 1; n <= 9; ++n) {
      auto* key = new QShortcut(QKeySequence(Qt::Key_0 + n), this);
      connect(key, &QShortcut::activated, this, [this, n] {
        // Read at the press, because ShowNote replaces the buttons while these shortcuts stay.
        // With two links, key 2 emits links.at(1) and key 3 does nothing.
        const QStringList links = Links();
        if (n <= links.size()) emit LinkActivated(links.at(n - 1));
      });
    }
  }
}

void TFullScreenOverlay::ShowNote(const QString& aName, const QStringList& aLines,
                                  const QStringList& aLinks, const QRect& aArea) {
  // Over the video nothing scrolls: a page's worth of the text, and a line of each name.
  FName->setText(ShownName(aName));
  qsizetype whole = 0;
  const QString start = JoinedStart(aLines, kShownPageLimit + 1, &whole);
  FText->setText(ShownText(start, whole, kShownPageLimit));
  FText->setVisible(whole > 0);
  // The old buttons go later: one of them may be the one whose click brought this note.
  for (QPushButton* old :
       FLinks->findChildren<QPushButton*>(QString(), Qt::FindDirectChildrenOnly)) {
    // Unparenting works at once, so Links and the focus search below find just the new buttons;
    // the deletion waits for the event loop.
    old->setParent(nullptr);
    old->deleteLater();
  }
  for (int i = 0; i < aLinks.size(); ++i) {
    // The number goes before the name as its key; the name itself stays plain text on a button.
    auto* button =
        new QPushButton(QStringLiteral("%1  %2").arg(i + 1).arg(ShownName(aLinks.at(i))), FLinks);
    // The button's text carries a number and the name as shown, so the name as given is kept here
    // for Links.
    button->setProperty("linkName", aLinks.at(i));
    // Outside a dialog this is off by default, and Enter on the focused button would then not
    // click it.
    button->setAutoDefault(true);
    connect(button, &QPushButton::clicked, this,
            [this, name = aLinks.at(i)] { emit LinkActivated(name); });
    FLinksLayout->addWidget(button);
  }
  FLinks->setVisible(!aLinks.isEmpty());
  Place(aArea, true);
  show();
  raise();
  activateWindow();
  if (auto* first = FLinks->findChild<QPushButton*>()) first->setFocus();
}

void TFullScreenOverlay::ShowMark(const QString& aName, const QRect& aArea) {
  FName->setText(ShownName(aName));
  Place(aArea, false);
  show();
  raise();
  // Starting a running timer restarts it: a second mark 2 s after the first keeps the banner up
  // until 5 s.
  FHide->start(BannerMs);
}

void TFullScreenOverlay::Place(const QRect& aArea, bool aBottom) {
  // In an area 1920 wide the note box gets 1152 and the banner 960; the scaled 240 is the floor
  // for narrow areas.
  const int width = FNote ? aArea.width() * 3 / 5 : aArea.width() / 2;
  setFixedWidth(qMax(width, ScaledX(240, this)));
  adjustSize();
  const int margin = ScaledY(24, this);
  const int height = qMin(sizeHint().height(), aArea.height() - 2 * margin);
  resize(this->width(), height);
  const int x = aArea.left() + (aArea.width() - this->width()) / 2;
  const int y = aBottom ? aArea.bottom() - height - 3 * margin : aArea.top() + margin;
  move(x, y);
}

// A hidden overlay needs no move, as both show methods place it anew. FNote picks the same edge as
// they do, provided ShowNote is called on a note box and ShowMark on a banner.
void TFullScreenOverlay::Follow(const QRect& aArea) {
  if (isVisible()) Place(aArea, FNote);
}

QString TFullScreenOverlay::Name() const {
  return FName->text();
}

QString TFullScreenOverlay::Text() const {
  return FText->text();
}

QStringList TFullScreenOverlay::Links() const {
  QStringList links;
  for (const QPushButton* button :
       FLinks->findChildren<QPushButton*>(QString(), Qt::FindDirectChildrenOnly))
    links << button->property("linkName").toString();
  return links;
}

} // namespace od
