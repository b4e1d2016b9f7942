#include "AppPath.h"

#include <QDir>
#include <QFileInfo>

namespace od {

QString ProgramFolder() {
  const QFileInfo exe(QStringLiteral("/proc/self/exe"));
  return QFileInfo(exe.symLinkTarget()).absolutePath() + u'/';
}

QString ConfigFilePath(const QString& aFileName) {
  QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
  if (base.isEmpty() || QDir::isRelativePath(base))
    base = QDir::homePath() + QStringLiteral("/.config");
  const QString folder = base + QStringLiteral("/ovrimo-dezire/");
  QDir().mkpath(folder);
  return folder + aFileName;
}

QString StateFolder() {
  QString base = qEnvironmentVariable("XDG_STATE_HOME");
  if (base.isEmpty() || QDir::isRelativePath(base))
    base = QDir::homePath() + QStringLiteral("/.local/state");
  return base + QStringLiteral("/ovrimo-dezire/");
}

QString AppPath = ProgramFolder();

QString CacheFolder() {
  QString base = qEnvironmentVariable("XDG_CACHE_HOME");
  if (base.isEmpty() || QDir::isRelativePath(base))
    base = QDir::homePath() + QStringLiteral("/.cache");
  return base + QStringLiteral("/ovrimo-dezire/");
}

} // namespace od
