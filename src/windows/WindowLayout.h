#pragma once
// Where the windows go on a screen when no place of theirs is saved.
//
// The rule: the follow-along panel at the top left of the screen's available area, its
// preferred width, as tall as its preferred height allows within the area; the main window at
// the bottom right; the viewer right of the panel, either above the main window or left of it,
// whichever leaves it the larger size (never above its preferred size, never below its
// minimum). When neither does (or the main window would cover the panel), the panel and the
// viewer take the area, the viewer right of the panel and cut to the area, and the main window
// is minimised while the presentation shows. So nothing hides another window's controls.
//
// The rule itself (LayOutWindows and its helpers) is pure: rectangles in, rectangles out. The
// functions at the end read what it needs from live windows and apply its answers.

#include <QMargins>
#include <QRect>
#include <QSize>

class QWidget;

namespace od {

// What a window would like and what it can live with: sizes of its client area.
struct TWindowWish {
  QSize preferred;
  QSize minimum;
};

struct TLayoutRequest {
  // The screen's available geometry.
  QRect area;
  // What the window manager adds around each window's client area.
  QMargins frame;
  // The main window (fixed: its size both ways); an empty size when there is none.
  TWindowWish main;
  TWindowWish panel;
  TWindowWish viewer;
};

struct TWindowLayout {
  // Frame rectangles, within the area (the viewer's may overlap the panel only on a screen
  // narrower than the two windows' minimum widths together).
  QRect main;
  QRect panel;
  QRect viewer;
  // The screen cannot hold the three windows apart: the main window is minimised while the
  // presentation shows (only ever with a main window).
  bool minimiseMain = false;
};

TWindowLayout LayOutWindows(const TLayoutRequest& aRequest);

// The frame size of a window whose client area is aClient.
QSize FrameSize(const QSize& aClient, const QMargins& aFrame);
// The largest client area a window can have and still lie wholly within aArea.
QSize ClientRoom(const QRect& aArea, const QMargins& aFrame);
// The frame rectangle of a main window with client area aClient: at the bottom right of aArea
// (its size cut to the area).
QRect MainWindowFrame(const QRect& aArea, const QSize& aClient, const QMargins& aFrame);
// A frame of size aOuter centred on aAnchor, then moved until it lies within aArea (a frame
// larger than the area starts at its top left corner).
QRect CentredFrame(const QRect& aAnchor, const QSize& aOuter, const QRect& aArea);
// aPos moved so that a rectangle of aSize placed there lies within aArea; a side longer than
// the area's starts at the area's edge.
QPoint FittedPlace(const QRect& aArea, const QPoint& aPos, const QSize& aSize);

// ---- On live windows ----------------------------------------------------------------------

// The margins the window manager puts around aWindow; none until it has framed the window.
QMargins FrameMargins(const QWidget* aWindow);
// The available geometry of aWindow's screen (else of the primary screen); empty without one.
QRect AvailableArea(const QWidget* aWindow);
// What aWindow asks of a layout: its size hint and the least size its layout allows.
TWindowWish WishOf(const QWidget* aWindow);
// Gives aWindow the frame rectangle aFrameRect, its frame assumed to be aFrame.
void PlaceWindow(QWidget* aWindow, const QRect& aFrameRect, const QMargins& aFrame);
// Centres aWindow (a top-level window, not yet shown) on aAnchor's frame, or on the place it
// comes back to when aAnchor is minimised, cut to the available area of aAnchor's screen and
// moved wholly onto it. Nothing without an anchor.
void CentreOnWindow(QWidget* aWindow, const QWidget* aAnchor);

} // namespace od
