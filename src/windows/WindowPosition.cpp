#include "windows/WindowPosition.h"

#include "windows/WindowLayout.h"

#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QRect>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <QWindowStateChangeEvent>

namespace od {

namespace {

// The part of the desktop a window placed at aPoint may use: the available geometry of the
// screen aPoint falls on, else of the primary screen. Empty when there is no screen at all.
QRect AvailableAt(const QPoint& aPoint) {
  const QScreen* screen = QGuiApplication::screenAt(aPoint);
  if (!screen) screen = QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect();
}
} // namespace

namespace {
const Qt::WindowStates kWide = Qt::WindowMaximized | Qt::WindowFullScreen;

// Brings the frame of aWindow, whose client rectangle is (or is about to be) aClient, wholly onto
// the available area of the screen it falls on, with the margins the window manager has put
// around it: a frame larger than the area is cut to it, and one partly off it is moved onto it.
// Nothing when it lies there already.
void FitFrame(QWidget* aWindow, const QRect& aClient) {
  const QMargins margins = FrameMargins(aWindow);
  const QRect frame = aClient.marginsAdded(margins);
  const QRect area = AvailableAt(frame.topLeft());
  if (area.isEmpty() || area.contains(frame)) return;
  const QSize client =
      aClient.size().boundedTo(ClientRoom(area, margins)).expandedTo(aWindow->minimumSize());
  PlaceWindow(aWindow,
              QRect(FittedPlace(area, frame.topLeft(), FrameSize(client, margins)),
                    FrameSize(client, margins)),
              margins);
}

// Before a window is first shown it has no frame, so the place read for it is fitted without
// one, and a window at an edge of the screen would have its frame's far side past that edge
// once the window manager frames it. This one watches the window read until it is framed in
// its normal state: at its first exposure, or, when it came back maximised or in full screen,
// once it is back at its normal size after leaving that state (a window manager may move and
// size it more than once on the way). The frame is then brought onto the screen, and the window
// is the user's from there on.
class TFrameFitter : public QObject {
public:
  explicit TFrameFitter(QWidget* aWindow) : QObject(aWindow), FWindow(aWindow) {
    setObjectName(QStringLiteral("od-frame-fitter"));
    aWindow->installEventFilter(this);
    WatchHandle();
  }

protected:
  bool eventFilter(QObject* aWatched, QEvent* aEvent) override {
    if (!FWindow) return false;
    const bool wide = FWindow->windowState() & kWide;
    if (aWatched == FHandle) {
      if (aEvent->type() != QEvent::Expose || !FHandle->isExposed()) return false;
      if (wide)
        SeenWide();
      else if (!FWideSeen && !(FWindow->windowState() & Qt::WindowMinimized))
        Fit();
      return false;
    }
    switch (aEvent->type()) {
    case QEvent::Show:
      WatchHandle();
      break;
    case QEvent::WindowStateChange:
    case QEvent::Move:
    case QEvent::Resize:
      if (wide && FWideSeen)
        SeenWide();
      else if (!wide && FWideSeen && FWindow->size() == FNormal.size())
        FitSoon(); // its size comes before its place: fitted once both are in
      break;
    default:
      break;
    }
    return false;
  }

private:
  void WatchHandle() {
    QWindow* handle = FWindow->windowHandle();
    if (!handle || handle == FHandle) return;
    if (FHandle) FHandle->removeEventFilter(this);
    FHandle = handle;
    FHandle->installEventFilter(this);
  }
  void SeenWide() {
    FWideSeen = true;
    FNormal = FWindow->normalGeometry();
  }
  void FitSoon() {
    if (FFitOwed) return;
    FFitOwed = true;
    QMetaObject::invokeMethod(this, &TFrameFitter::Fit, Qt::QueuedConnection);
  }
  // Once: later moves are the user's.
  void Fit() {
    if (!FWindow) return;
    FWindow->removeEventFilter(this);
    if (FHandle) FHandle->removeEventFilter(this);
    FitFrame(FWindow, FWindow->geometry());
    deleteLater();
  }

  QPointer<QWidget> FWindow;
  QPointer<QWindow> FHandle;
  bool FWideSeen = false; // exposed maximised or in full screen
  bool FFitOwed = false;
  QRect FNormal; // the place it returns to from there
};

// Has aWindow's frame fitted to the screen once the window manager has framed it: at once when
// it is on the screen already, else when it is.
void FitFrameWhenFramed(QWidget* aWindow) {
  delete aWindow->findChild<TFrameFitter*>(QStringLiteral("od-frame-fitter"),
                                           Qt::FindDirectChildrenOnly);
  if (aWindow->isVisible() && !(aWindow->windowState() & (kWide | Qt::WindowMinimized)))
    FitFrame(aWindow, aWindow->geometry());
  else
    new TFrameFitter(aWindow);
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
  // Read on a window of its own: restoring a maximised state makes the native window while the
  // widget is maximised already, and the platform then has no normal place to return to but
  // the one it makes up.
  QWidget saved;
  saved.setMinimumSize(aWindow->minimumSize());
  aRestored = !aGeometry.isEmpty() && saved.restoreGeometry(aGeometry);
  if (!aRestored) return false;
  const Qt::WindowStates state = saved.windowState();
  if (!(state & kWide)) {
    aWindow->resize(saved.size());
    aWindow->move(saved.pos());
    return false;
  }
  // Client rectangles: a move would take the place for the frame's. The native window is made
  // in the normal state at the fitted place, which the platform keeps for the return to it.
  aWindow->setGeometry(Fitted(aWindow, saved.normalGeometry()));
  aWindow->winId();
  aWindow->setWindowState(aWindow->windowState() | (state & kWide));
  return true;
}

// Applies aPlace to aWindow (see ReadWindowPosition); none: a window without a file keeps its
// design as it is.
bool ApplyPlace(QWidget* aWindow, const std::optional<TWindowPlace>& aPlace) {
  if (!aPlace) return false;
  bool restored = false;
  if (RestoreWideGeometry(aWindow, aPlace->geometry, restored)) {
    FitFrameWhenFramed(aWindow);
    return true;
  }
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
  FitFrameWhenFramed(aWindow);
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
