#include "windows/WindowPosition.h"

#include "common/TextFile.h"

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

// aStart moved so that a span of aLength starting there lies within [aLow, aLow + aRoom); a
// span longer than the room starts at aLow.
int Fit(int aStart, int aLength, int aLow, int aRoom) {
  return qMax(aLow, qMin(aStart, aLow + aRoom - aLength));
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

bool ReadWindowPosition(QWidget* aWindow, const QString& aIniPath) {
  if (!aWindow || !QFileInfo::exists(aIniPath)) return false;
  const QSettings ini(aIniPath, QSettings::IniFormat);
  const QPoint pos = aWindow->pos();
  constexpr int kMissing = std::numeric_limits<int>::min();
  const bool placed = ReadInt(ini, QStringLiteral("Top"), kMissing) != kMissing &&
                      ReadInt(ini, QStringLiteral("Left"), kMissing) != kMissing;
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
  const QRect area = AvailableAt(QPoint(left, top));
  if (area.isEmpty()) {
    aWindow->resize(width, height);
    return placed;
  }
  aWindow->resize(qMin(width, area.width()), qMin(height, area.height()));
  // The size the window really took (its minimum may have raised it) decides where it fits.
  const QSize taken = aWindow->size();
  aWindow->move(Fit(left, taken.width(), area.left(), area.width()),
                Fit(top, taken.height(), area.top(), area.height()));
  return placed;
}

bool SaveWindowPosition(const QWidget* aWindow, const QString& aIniPath) {
  if (!aWindow) return false;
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
  const QString text = QStringLiteral("[%1]\nTop=%2\nLeft=%3\nWidth=%4\nHeight=%5\n")
                           .arg(Section)
                           .arg(pos.y())
                           .arg(pos.x())
                           .arg(size.width())
                           .arg(size.height());
  return WriteFileAtomic(aIniPath, text.toUtf8());
}

} // namespace od
