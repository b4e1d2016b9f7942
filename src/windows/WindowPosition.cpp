#include "windows/WindowPosition.h"

#include "common/SettingsFile.h"
#include "windows/WindowLayout.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QSettings>
#include <QWidget>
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
  aRestored = !geometry.isEmpty() && aWindow->restoreGeometry(geometry);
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
} // namespace

bool ReadWindowPosition(QWidget* aWindow, const QString& aIniPath) {
  if (!aWindow || !QFileInfo::exists(aIniPath)) return false;
  TSettingsFile file(aIniPath);
  const QSettings& ini = file.Settings();
  bool restored = false;
  if (RestoreWideGeometry(aWindow, ini, restored)) return true;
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
