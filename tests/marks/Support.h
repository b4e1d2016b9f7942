#pragma once
// Small helpers for tests that read and write project files in temporary folders.

#include "../support/Files.h"
#include "../support/Restore.h"
#include "common/ErrorLog.h"
#include "common/TextFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace od {

// The lines of a saved script without the notice section in front and the trailer line.
inline QStringList ScriptBody(const QString& aPath) {
  QStringList lines;
  EXPECT_TRUE(ReadTextLines(aPath, lines)) << aPath.toStdString();
  if (!lines.isEmpty() && lines.front() == QStringLiteral("<Section=Quenlar.Advertise>")) {
    const qsizetype end = lines.indexOf(QStringLiteral("</Section>"));
    lines = lines.mid(end + 1);
  }
  if (!lines.isEmpty()) lines.removeLast();
  return lines;
}

// A temporary folder that also takes the error log, so no test writes into the user's one.
struct TTestFolder {
  QTemporaryDir FDir;
  TRestore<QString> FLogFileName{LogFileName, FDir.filePath(QStringLiteral("errors.log"))};
  QString Path(const QString& aName) const { return FDir.filePath(aName); }
};

} // namespace od
