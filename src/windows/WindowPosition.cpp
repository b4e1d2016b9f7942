#include "windows/WindowPosition.h"

#include "common/SettingsFile.h"
#include "windows/WindowLayout.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QRect>
#include <QScreen>
#include <QSettings>
#include <QWidget>
#include <QWindow>
#include <QWindowStateChangeEvent>
#include <limits>

namespace od {

namespace {
const QString Section = QStringLiteral("Posicao");

// The key's integer, or aDefault when the key is missing or not an integer.
int ReadInt(const QSettings& aIni, const QString& aKey, int aDefault) {
  const QVariant value = aIni.value(Section + u'/' + aKey);
  if (!value.isValid()) return aDefault;
  bool ok = false;
  const int number = value.toString().trimmed().toInt(&ok);
  return ok ? number : aDefault;
}

// The part of the desktop a window placed at aPoint may use: the available geometry of the
// screen aPoint falls on, else of the primary screen. Empty when there is no screen at all.
QRect AvailableAt(const QPoint& aPoint) {
  const QScreen* screen = QGuiApplication::screenAt(aPoint);
  if (!screen) screen = QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect();
}
} // namespace

QString ConfigFilePath(const QString& aFileName) {
  QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
  if (base.isEmpty() || QDir::isRelativePath(base))
    base = QDir::homePath() + QStringLiteral("/.config");
  const QString folder = base + QStringLiteral("/ovrimo-dezire/");
  QDir().mkpath(folder);
  return folder + aFileName;
}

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
bool RestoreWideGeometry(QWidget* aWindow, const QSettings& aIni, bool& aRestored) {
  const QByteArray geometry = aIni.value(Section + QStringLiteral("/Geometry")).toByteArray();
  // Read on a window of its own: restoring a maximised state makes the native window while the
  // widget is maximised already, and the platform then has no normal place to return to but
  // the one it makes up.
  QWidget saved;
  saved.setMinimumSize(aWindow->minimumSize());
  aRestored = !geometry.isEmpty() && saved.restoreGeometry(geometry);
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
} // namespace

bool ReadWindowPosition(QWidget* aWindow, const QString& aIniPath) {
  if (!aWindow || !QFileInfo::exists(aIniPath)) return false;
  TSettingsFile file(aIniPath);
  const QSettings& ini = file.Settings();
  bool restored = false;
  if (RestoreWideGeometry(aWindow, ini, restored)) {
    FitFrameWhenFramed(aWindow);
    return true;
  }
  const QPoint pos = aWindow->pos();
  constexpr int kMissing = std::numeric_limits<int>::min();
  const bool placed = restored || (ReadInt(ini, QStringLiteral("Top"), kMissing) != kMissing &&
                                   ReadInt(ini, QStringLiteral("Left"), kMissing) != kMissing);
  const QSize size = aWindow->size();
  const int top = ReadInt(ini, QStringLiteral("Top"), pos.y());
  const int left = ReadInt(ini, QStringLiteral("Left"), pos.x());
  int width = ReadInt(ini, QStringLiteral("Width"), size.width());
  int height = ReadInt(ini, QStringLiteral("Height"), size.height());
  if (width <= 0) width = size.width();
  if (height <= 0) height = size.height();
  // What the file says is only a wish: a window larger than its screen (20000 pixels wide
  // takes gigabytes of backing store; 16777215 is no size a window can be shown at) or
  // beyond its edges is brought onto the screen its place falls on.
  PlaceOnScreen(aWindow, QPoint(left, top), QSize(width, height));
  FitFrameWhenFramed(aWindow);
  return placed;
}

bool SaveWindowPosition(const QWidget* aWindow, const QString& aIniPath) {
  if (!aWindow) return false;
  // The configuration folder is made by ConfigFilePath; a folder missing here is refused
  // rather than made.
  if (!QFileInfo(QFileInfo(aIniPath).absolutePath()).isDir()) return false;
  // A window in full screen or maximised keeps the place it comes back to.
  QPoint pos = aWindow->pos();
  QSize size = aWindow->size();
  if (aWindow->isFullScreen() || aWindow->isMaximized()) {
    const QRect normal = aWindow->normalGeometry();
    if (normal.isValid()) {
      pos = normal.topLeft();
      size = normal.size();
    }
  }
  // The file is replaced through a temporary one, keeping its other sections.
  TSettingsFile file(aIniPath);
  QSettings& ini = file.Settings();
  ini.beginGroup(Section);
  ini.setValue(QStringLiteral("Top"), pos.y());
  ini.setValue(QStringLiteral("Left"), pos.x());
  ini.setValue(QStringLiteral("Width"), size.width());
  ini.setValue(QStringLiteral("Height"), size.height());
  ini.setValue(QStringLiteral("Geometry"), aWindow->saveGeometry());
  ini.endGroup();
  return file.Save();
}

} // namespace od
