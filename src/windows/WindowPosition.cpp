#include "windows/WindowPosition.h"

#include "windows/WindowLayout.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QRect>
#include <QScreen>

namespace od {

namespace {

// The part of the desktop a window placed at aPoint may use: the available geometry of the
// screen aPoint falls on, else of the primary screen. Empty when there is no screen at all.
QRect AvailableAt(const QPoint& aPoint) {
  const QScreen* screen = QGuiApplication::screenAt(aPoint);
  if (!screen) screen = QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect();
}

// Moves and sizes aWindow to the wished place and size, fitted to the available geometry of the
// screen the place falls on: a size larger than that area is cut to it, and the window is moved
// until it lies wholly within it.
void PlaceOnScreen(QWidget* aWindow, const QPoint& aPos, const QSize& aSize) {
  const QRect area = AvailableAt(aPos);
  if (area.isEmpty()) {
    aWindow->resize(aSize);
    return;
  }
  aWindow->resize(qMin(aSize.width(), area.width()), qMin(aSize.height(), area.height()));
  // The size the window really took (its minimum may have raised it) decides where it fits.
  aWindow->move(FittedPlace(area, aPos, aWindow->size()));
}

// aWanted, a client rectangle, fitted as PlaceOnScreen fits a place: cut to the available
// geometry of the screen its place falls on (never below the window's minimum size) and moved
// wholly within it.
QRect Fitted(const QWidget* aWindow, const QRect& aWanted) {
  const QRect area = AvailableAt(aWanted.topLeft());
  if (area.isEmpty()) return aWanted;
  const QSize size = aWanted.size().boundedTo(area.size()).expandedTo(aWindow->minimumSize());
  return QRect(FittedPlace(area, aWanted.topLeft(), size), size);
}

// Restores what saveGeometry wrote. A maximised or full screen window keeps that state, and its
// normal place is fitted to the screen as any other place, so that one saved on a larger screen
// or at another density comes back wholly on this one: true then. False when the window comes
// back in its normal state (its place is then taken from the integers, which name the frame's
// corner) or when there is no such key or Qt refuses its bytes.
bool RestoreWideGeometry(QWidget* aWindow, const QByteArray& aGeometry, bool& aRestored) {
  aRestored = !aGeometry.isEmpty() && aWindow->restoreGeometry(aGeometry);
  const Qt::WindowStates state = aWindow->windowState();
  const Qt::WindowStates wide = Qt::WindowMaximized | Qt::WindowFullScreen;
  if (!aRestored || !(state & wide)) return false;
  // Client rectangles: a move would take the place for the frame's.
  const QRect normal = aWindow->normalGeometry();
  const QRect fitted = Fitted(aWindow, normal);
  if (fitted != normal) {
    aWindow->setWindowState(state & ~wide);
    aWindow->setGeometry(fitted);
    aWindow->setWindowState(state);
  }
  return true;
}

// Applies aPlace to aWindow (see ReadWindowPosition); none: a window without a file keeps its
// design as it is.
bool ApplyPlace(QWidget* aWindow, const std::optional<TWindowPlace>& aPlace) {
  if (!aPlace) return false;
  bool restored = false;
  if (RestoreWideGeometry(aWindow, aPlace->geometry, restored)) return true;
  const QPoint pos = aWindow->pos();
  const bool placed = restored || (aPlace->top && aPlace->left);
  const QSize size = aWindow->size();
  const int top = aPlace->top.value_or(pos.y());
  const int left = aPlace->left.value_or(pos.x());
  int width = aPlace->width.value_or(size.width());
  int height = aPlace->height.value_or(size.height());
  if (width <= 0) width = size.width();
  if (height <= 0) height = size.height();
  // What the file says is only a wish: a window larger than its screen (20000 pixels wide
  // takes gigabytes of backing store; 16777215 is no size a window can be shown at) or
  // beyond its edges is brought onto the screen its place falls on.
  PlaceOnScreen(aWindow, QPoint(left, top), QSize(width, height));
  return placed;
}

// Whether aIniPath's folder is there. The configuration folder is made when the path of a file
// in it is taken (TSettings::Path); a folder missing when the place is written is refused
// rather than made.
bool HasFolder(const QString& aIniPath) {
  return QFileInfo(QFileInfo(aIniPath).absolutePath()).isDir();
}

// What is written of aWindow: a window in full screen or maximised keeps the place it comes
// back to.
TWindowPlace PlaceOf(const QWidget* aWindow) {
  QPoint pos = aWindow->pos();
  QSize size = aWindow->size();
  if (aWindow->isFullScreen() || aWindow->isMaximized()) {
    const QRect normal = aWindow->normalGeometry();
    if (normal.isValid()) {
      pos = normal.topLeft();
      size = normal.size();
    }
  }
  return {pos.y(), pos.x(), size.width(), size.height(), aWindow->saveGeometry()};
}
} // namespace

bool ReadWindowPosition(QWidget* aWindow, const QString& aIniPath) {
  return aWindow && ApplyPlace(aWindow, TSettings().WindowPlaceIn(aIniPath));
}

bool SaveWindowPosition(const QWidget* aWindow, const QString& aIniPath) {
  if (!aWindow || !HasFolder(aIniPath)) return false;
  TSettings settings;
  settings.SetWindowPlaceIn(aIniPath, PlaceOf(aWindow));
  // The file is replaced through a temporary one, keeping its other sections.
  return settings.Save();
}

// ---- TPlacedWindow -------------------------------------------------------------------------

TPlacedWindow::TPlacedWindow(TSavedWindow aName, QWidget* aParent)
    : QWidget(aParent, Qt::Window), FName(aName), FIniName(TSettings::Path(aName)) {}

void TPlacedWindow::ReadPosition() {
  FPlaceSaved = ApplyPlace(this, TSettings().WindowPlace(FName));
}

bool TPlacedWindow::SavePlace() {
  if (!HasFolder(FIniName)) return false;
  TSettings settings;
  settings.SetWindowPlace(FName, PlaceOf(this));
  return settings.Save();
}

} // namespace od
