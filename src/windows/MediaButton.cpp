#include "windows/MediaButton.h"

#include <QToolButton>

namespace od {

QToolButton* NewMediaButton(QWidget* aParent, const char* aName, QStyle::StandardPixmap aIcon,
                            int aIconSide, int aSide) {
  auto* button = new QToolButton(aParent);
  button->setObjectName(QString::fromLatin1(aName));
  button->setIcon(aParent->style()->standardIcon(aIcon));
  button->setIconSize(QSize(aIconSide, aIconSide) * 2 / 3);
  button->setFixedSize(aSide, aSide);
  button->setAutoRaise(true);
  button->setFocusPolicy(Qt::NoFocus);
  return button;
}

} // namespace od
