#pragma once
// The buttons of the players' control bars.

#include <QStyle>

class QToolButton;
class QWidget;

namespace od {

// A flat button named aName (for tests and style sheets) with the style's icon aIcon at two
// thirds of aIconSide, aSide pixels square. It never takes the keyboard focus: the window's
// keys drive the player whatever was clicked last.
QToolButton* NewMediaButton(QWidget* aParent, const char* aName, QStyle::StandardPixmap aIcon,
                            int aIconSide, int aSide);

} // namespace od
