#include "windows/MediaButton.h"

#include "windows/ThemeColors.h"

#include <QAbstractButton>
#include <QEvent>
#include <QKeyEvent>
#include <QToolButton>

namespace od {

namespace {

// Qt asks the widget with the focus whether it takes a key before any shortcut of its window
// sees it; a button says yes to a plain Space, which it then handles as a press.
class TSpaceTaker : public QObject {
public:
  using QObject::QObject;

protected:
  bool eventFilter(QObject* aWatched, QEvent* aEvent) override {
    if (aEvent->type() == QEvent::ShortcutOverride) {
      auto* key = static_cast<QKeyEvent*>(aEvent);
      if (key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier) key->accept();
    }
    return QObject::eventFilter(aWatched, aEvent);
  }
};

} // namespace

void TakesSpace(QAbstractButton* aButton) {
  aButton->installEventFilter(new TSpaceTaker(aButton));
}

QToolButton* NewMediaButton(QWidget* aParent, const char* aName, QStyle::StandardPixmap aIcon,
                            int aIconSide, int aSide) {
  auto* button = new QToolButton(aParent);
  button->setObjectName(QString::fromLatin1(aName));
  SetTransportIcon(button, aIcon);
  button->setIconSize(QSize(aIconSide, aIconSide) * 2 / 3);
  button->setFixedSize(aSide, aSide);
  button->setAutoRaise(true);
  button->setFocusPolicy(Qt::TabFocus);
  TakesSpace(button);
  return button;
}

} // namespace od
