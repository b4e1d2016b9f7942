#pragma once
// Stand-ins for the programs the player starts (the desktop's opener, the desktop's tools, the
// program itself after an update): each writes the environment it was started with to a file,
// byte for byte, so that a test sees exactly what it was given.

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <map>
#include <optional>

namespace od {

// An environment, by variable name.
using TEnvironment = std::map<QByteArray, QByteArray>;

// NAME=value entries, each ended by a NUL, as /proc/PID/environ holds them.
inline TEnvironment ParseEnvironment(const QByteArray& aEntries) {
  TEnvironment environment;
  for (const QByteArray& entry : aEntries.split('\0')) {
    const qsizetype equals = entry.indexOf('=');
    if (equals > 0) environment[entry.left(equals)] = entry.mid(equals + 1);
  }
  return environment;
}

// The value of aName in aEnvironment; nullopt when it is not set.
inline std::optional<QByteArray> ValueOf(const TEnvironment& aEnvironment, const char* aName) {
  const auto found = aEnvironment.find(aName);
  if (found == aEnvironment.end()) return std::nullopt;
  return found->second;
}

// The environment this process was started with, as the kernel keeps it: what the test runner
// gave, whatever the process has changed in its own since.
inline TEnvironment StartEnvironment() {
  QFile file(QStringLiteral("/proc/self/environ"));
  return file.open(QIODevice::ReadOnly) ? ParseEnvironment(file.readAll()) : TEnvironment();
}

// Writes an executable script at aPath that writes the environment it was started with to
// aDump (which appears whole, never half written) and exits with aExit. Paths hold no "'".
inline bool WriteEnvironmentDumper(const QString& aPath, const QString& aDump, int aExit = 0) {
  QFile script(aPath);
  if (!script.open(QIODevice::WriteOnly)) return false;
  const QByteArray dump = QFile::encodeName(aDump);
  script.write("#!/bin/sh\ncat /proc/$$/environ > '" + dump + ".part' && mv '" + dump + ".part' '" +
               dump + "'\nexit " + QByteArray::number(aExit) + "\n");
  script.close();
  return script.setPermissions(script.permissions() | QFile::ExeOwner | QFile::ExeGroup |
                               QFile::ExeOther);
}

// The environment a stand-in wrote to aDump; nullopt while there is none.
inline std::optional<TEnvironment> ReadEnvironmentDump(const QString& aDump) {
  QFile file(aDump);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  return ParseEnvironment(file.readAll());
}

} // namespace od
