#pragma once
// A temporary folder as the user's configuration folder (XDG_CONFIG_HOME) for as long as the
// object lives: the windows' places, the settings and the logs of a test go there, and the
// environment is put back as it was however the test ends.

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <QtGlobal>

namespace od {

class TConfigFolder {
public:
  TConfigFolder()
      : FHad(qEnvironmentVariableIsSet("XDG_CONFIG_HOME")), FOld(qgetenv("XDG_CONFIG_HOME")) {
    qputenv("XDG_CONFIG_HOME", FDir.path().toUtf8());
  }
  ~TConfigFolder() {
    if (FHad)
      qputenv("XDG_CONFIG_HOME", FOld);
    else
      qunsetenv("XDG_CONFIG_HOME");
  }
  TConfigFolder(const TConfigFolder&) = delete;
  TConfigFolder& operator=(const TConfigFolder&) = delete;

  bool isValid() const { return FDir.isValid(); }
  QString path() const { return FDir.path(); }
  QString filePath(const QString& aName) const { return FDir.filePath(aName); }

private:
  QTemporaryDir FDir;
  const bool FHad;
  const QByteArray FOld;
};

} // namespace od
