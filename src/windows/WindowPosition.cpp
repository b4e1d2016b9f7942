#include "windows/WindowPosition.h"

#include "common/TextFile.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QSettings>
#include <QWidget>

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

// Whether enough of aRect lies on some screen for the user to reach the window and drag it
// back: a corner of at least 40 x 40 pixels (less for smaller windows).
bool OnSomeScreen(const QRect& aRect) {
  const int needW = qMin(40, qMax(1, aRect.width()));
  const int needH = qMin(40, qMax(1, aRect.height()));
  const auto screens = QGuiApplication::screens();
  for (const QScreen* screen : screens) {
    const QRect common = screen->availableGeometry().intersected(aRect);
    if (common.width() >= needW && common.height() >= needH) return true;
  }
  return false;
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

void ReadWindowPosition(QWidget* aWindow, const QString& aIniPath) {
  if (!aWindow || !QFileInfo::exists(aIniPath)) return;
  const QSettings ini(aIniPath, QSettings::IniFormat);
  const QPoint pos = aWindow->pos();
  const QSize size = aWindow->size();
  const int top = ReadInt(ini, QStringLiteral("Top"), pos.y());
  const int left = ReadInt(ini, QStringLiteral("Left"), pos.x());
  int width = ReadInt(ini, QStringLiteral("Width"), size.width());
  int height = ReadInt(ini, QStringLiteral("Height"), size.height());
  if (width <= 0) width = size.width();
  if (height <= 0) height = size.height();
  aWindow->resize(width, height);
  // The size the window really took (its minimum may have raised it) decides what is seen.
  if (OnSomeScreen(QRect(QPoint(left, top), aWindow->size()))) aWindow->move(left, top);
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
