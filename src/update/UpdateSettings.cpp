/*
 * Fills the update settings from values fixed at compile time, the folder the program runs from
 * and the version it carries. DeployedUpdateSettings joins them, and what it leaves unset keeps
 * the struct's defaults. It reports no failure: a malformed key or a program outside a bin folder
 * just leaves its field empty.
 */
#include "update/UpdateSettings.h"

#include "common/AppPath.h"
#include "common/Settings.h"
#include "common/VersionInfo.h"
#include "update/UpdateDeployment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace od {

QByteArray PublicKeyFromHex(const QString& aHex) {
  // The check must come first, as fromHex skips characters that are no hexadecimal digits instead
  // of failing. Exactly 64 digits give the 32 bytes of the key.
  static const QRegularExpression hex64(QStringLiteral("^[0-9a-fA-F]{64}$"));
  const QString hex = aHex.trimmed();
  return hex64.match(hex).hasMatch() ? QByteArray::fromHex(hex.toLatin1()) : QByteArray();
}

QString BuildArchitecture() {
  return QStringLiteral(OD_UPDATE_ARCHITECTURE);
}

QString TUpdateSettings::Channel() const {
  return QFileInfo(ControlFile).completeBaseName();
}

TUpdateSettings DeployedUpdateSettings() {
  TUpdateSettings settings;
  settings.Scheme = QStringLiteral(OD_UPDATE_SCHEME).toLower();
  settings.Host = QStringLiteral(OD_UPDATE_HOST);
  settings.Port = OD_UPDATE_PORT;
  settings.Folder = QStringLiteral(OD_UPDATE_FOLDER);
  settings.ControlFile = QStringLiteral(OD_UPDATE_CONTROL_FILE);
  settings.User = QStringLiteral(OD_UPDATE_USER);
  settings.Password = QStringLiteral(OD_UPDATE_PASSWORD);
  settings.PublicKey = PublicKeyFromHex(QStringLiteral(OD_UPDATE_PUBLIC_KEY));
  // The program runs as <prefix>/bin/ovrimo-dezire; run from anywhere else (a build folder) it
  // has no prefix to update.
  const QDir folder(ProgramFolder());
  if (folder.dirName() == QLatin1String("bin")) {
    QDir prefix = folder;
    prefix.cdUp();
    settings.InstallPrefix = prefix.absolutePath();
  }
  QString version = GetVersionValue(QStringLiteral("FileVersion"), VersionTable);
  // Without a usable version in the loaded table, it is read from the running executable itself,
  // which /proc/self/exe links to.
  if (version.isEmpty() || version == QLatin1String("None")) {
    TVersionTable own;
    ReadVersionInfo(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget(), own);
    version = GetVersionValue(QStringLiteral("FileVersion"), own);
  }
  settings.RunningVersion = version;
  settings.LogFile = TSettings::Path(TStoredFile::sfUpdateLog);
  return settings;
}

} // namespace od
