#include "MessageBoxes.h"

#include "common/Messages.h"
#include "windows/PlainText.h"

#include <QApplication>
#include <QList>
#include <QMessageBox>
#include <QPointer>
#include <QStringList>
#include <QTimer>

namespace od {

namespace {

// A box lists at most this many messages, and this many characters of them in all (each one
// cut at kShownLineLimit; the first is always listed); those that come after the first left
// out are counted on its last line.
constexpr int kListedMessages = 10;
constexpr qsizetype kListedCharacters = 4000;

// What a box says: the messages of one kind, over one window, that come while it is up (a burst
// of failures gives one box, not one each). It lives on the box and goes with it.
class TGathered : public QObject {
public:
  TGathered(QMessageBox* aBox, TMessageKind aKind, QWidget* aWindow)
      : QObject(aBox), Kind(aKind), Window(aWindow), OverWindow(aWindow != nullptr), FBox(aBox) {}

  const TMessageKind Kind;
  const QPointer<QWidget> Window; // null: over the whole program
  const bool OverWindow;

  bool isOpen() const { return FBox->isVisible() && (!OverWindow || Window); }

  // Adds aText, unless the box lists it already. The first text is the box's at once; those
  // that join it are shown together on the next turn of the event loop, so that a burst lays
  // the box out once, not once a message.
  void Add(const QString& aText) {
    const QString text = ShownLine(aText);
    if (FListed.contains(text)) return;
    if (FUnlisted == 0 && FListed.size() < kListedMessages &&
        (FListed.isEmpty() || FCharacters + text.size() <= kListedCharacters)) {
      FListed << text;
      FCharacters += text.size();
    } else {
      ++FUnlisted;
    }
    if (FListed.size() == 1 && FUnlisted == 0) return Refresh();
    if (FPending) return;
    FPending = true;
    QTimer::singleShot(0, this, [this] { Refresh(); });
  }

private:
  void Refresh() {
    FPending = false;
    QString shown = FListed.join(QStringLiteral("\n\n"));
    if (FUnlisted > 0)
      shown += QStringLiteral("\n\n") +
               QCoreApplication::translate("od::MessageBoxes", "Mensagens não listadas aqui: %L1")
                   .arg(FUnlisted);
    FBox->setText(shown);
  }

  QMessageBox* FBox;
  QStringList FListed;
  qsizetype FCharacters = 0;
  int FUnlisted = 0;
  bool FPending = false;
};

QList<QPointer<TGathered>>& Gathered() {
  static QList<QPointer<TGathered>> gathered;
  return gathered;
}

// The box still up that gathers messages of aKind over aWindow; null when there is none.
TGathered* OpenBox(TMessageKind aKind, QWidget* aWindow) {
  QList<QPointer<TGathered>>& all = Gathered();
  all.removeIf([](const QPointer<TGathered>& aOne) { return !aOne || !aOne->isOpen(); });
  for (TGathered* one : all)
    if (one->Kind == aKind && one->Window == aWindow && one->OverWindow == (aWindow != nullptr))
      return one;
  return nullptr;
}

} // namespace

void InstallMessageBoxes() {
  SetMessageHandler([](const TMessage& aMessage) {
    auto* parent = qobject_cast<QWidget*>(aMessage.parent);
    QWidget* window = parent ? parent->window() : nullptr;
    if (TGathered* open = OpenBox(aMessage.kind, window)) return open->Add(aMessage.text);
    QMessageBox::Icon icon = QMessageBox::Information;
    if (aMessage.kind == TMessageKind::Warning) icon = QMessageBox::Warning;
    if (aMessage.kind == TMessageKind::Error) icon = QMessageBox::Critical;
    QString title = QApplication::applicationDisplayName();
    if (title.isEmpty()) title = QStringLiteral("Ovrimo Dezire");
    // A box of its own on the heap, shown without an event loop of its own: nothing on the
    // caller's stack waits for it, so its window (and the box with it) may go at any moment.
    // Its text comes from projects and file names: plain text, never markup.
    auto* box = new QMessageBox(icon, title, QString(), QMessageBox::Ok, window);
    box->setObjectName(QStringLiteral("messageBox"));
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(window ? Qt::WindowModal : Qt::ApplicationModal);
    auto* gathered = new TGathered(box, aMessage.kind, window);
    gathered->Add(aMessage.text);
    Gathered().append(gathered);
    box->show();
  });
}

} // namespace od
