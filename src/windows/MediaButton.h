#pragma once
// The buttons of the players' control bars.

#include <QStyle>

class QAbstractButton;
class QToolButton;
class QWidget;

namespace od {

// A flat button named aName (for tests and style sheets) with the style's icon aIcon at two
// thirds of aIconSide, aSide pixels square. Tab reaches it and a click never gives it the
// focus: the window's keys drive the player whatever was clicked last, and a user who walks the
// controls with the keyboard (a screen reader's user) presses it with Space (TakesSpace).
QToolButton* NewMediaButton(QWidget* aParent, const char* aName, QStyle::StandardPixmap aIcon,
                            int aIconSide, int aSide);

// Space presses aButton while it has the focus, ahead of a key of its window that Space also
// is (the viewer's play and pause): what a button the keyboard has reached does everywhere.
void TakesSpace(QAbstractButton* aButton);

} // namespace od
