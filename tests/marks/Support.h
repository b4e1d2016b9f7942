#pragma once
// Small helpers for tests that read and write project files in temporary folders.

#include "common/ErrorLog.h"
#include "common/TextFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Writes lines as the script files are stored: Windows-1252, CR LF.
inline void WriteScript(const QString& aPath, const QStringList& aLines) {
  QString text;
  for (const QString& line : aLines)
    text += line + QStringLiteral("\r\n");
  ASSERT_TRUE(WriteFileAtomic(aPath, EncodeText(text, TTextEncoding::Cp1252)))
      << aPath.toStdString();
}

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

inline QByteArray FileBytes(const QString& aPath) {
  QFile file(aPath);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A temporary folder that also takes the error log, so no test writes into the user's one.
struct TTestFolder {
  QTemporaryDir FDir;
  QString FPreviousLog = LogFileName;
  TTestFolder() { LogFileName = FDir.filePath(QStringLiteral("errors.log")); }
  ~TTestFolder() { LogFileName = FPreviousLog; }
  QString Path(const QString& aName) const { return FDir.filePath(aName); }
};
