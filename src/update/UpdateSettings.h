#pragma once
// Where updates come from and where they go. The build's own values come from its deployment
// settings; tests fill the struct themselves and point it at a loopback server.

#include <QByteArray>
#include <QString>

namespace od {

// The architecture this program was built for, in Debian's names ("amd64").
QString BuildArchitecture();

struct TUpdateSettings {
  // "ftp", "ftps" (FTP with TLS required, explicit), "http" or "https".
  QString Scheme = QStringLiteral("ftp");
  QString Host; // empty: this build has no update server
  int Port = 0; // 0: the scheme's own port
  // The folder on the server that holds the control file and the update's files. With FTP it
  // is taken from the folder the account logs into.
  QString Folder = QStringLiteral("/public_ftp/apps/ovrimoreader/32");
  QString ControlFile = QStringLiteral("ovrimoreader32.INF");
  // What an update must be made for: this product, the channel its control file is published
  // in (the control file's name without its extension: "ovrimoreader32"), this architecture.
  QString Product = QStringLiteral("ovrimo-dezire");
  QString Channel() const;
  QString Architecture = BuildArchitecture();
  QString User;
  QString Password;     // never logged, shown or written
  QByteArray PublicKey; // Ed25519, 32 bytes: the key that signs the control file
  // The folder the program is installed in: <prefix>/bin/ovrimo-dezire.
  QString InstallPrefix;
  // The running program's version, compared with the update's, field by field.
  QString RunningVersion;
  // The program started after an update, relative to InstallPrefix.
  QString Program = QStringLiteral("bin/ovrimo-dezire");
  // Asked ("-S PATH...") whether the system's package manager owns the program or any file the
  // update would replace: the install is then the package manager's to change. Empty: nothing
  // is asked.
  QString PackageQuery = QStringLiteral("dpkg-query");
  QString LogFile; // WUPDATE.LOG
  // Seconds: how long a connection may take, and how long a transfer may stall.
  int ConnectTimeout = 20;
  int StallTimeout = 30;
  // Seconds: how long the whole check (the control file and its signature) may take, however
  // slowly the server goes on sending.
  int CheckTimeLimit = 60;
};

// The settings this build was made with: its deployment values, the running program's version
// and the prefix it runs from (empty when it does not run from a bin folder).
TUpdateSettings DeployedUpdateSettings();

// The public key from its hexadecimal form; empty when it is not 64 hexadecimal digits.
QByteArray PublicKeyFromHex(const QString& aHex);

} // namespace od
