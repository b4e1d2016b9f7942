#pragma once
// Reading and writing the files of a test, in its temporary folder.

#include "common/TextFile.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

namespace od {

// The bytes of a file; empty when it cannot be read.
inline QByteArray ReadBytes(const QString& aPath) {
  QFile file(aPath);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Writes aBytes to aPath, making its folder first. A file that cannot be written fails the test
// that asked for it.
inline void WriteBytes(const QString& aPath, const QByteArray& aBytes) {
  QDir().mkpath(QFileInfo(aPath).absolutePath());
  QFile file(aPath);
  if (!file.open(QIODevice::WriteOnly) || file.write(aBytes) != aBytes.size() || !file.flush())
    ADD_FAILURE() << "cannot write " << aPath.toStdString();
}

// Writes lines as script files are stored: Windows-1252, each line ended by CR LF.
inline void WriteScriptLines(const QString& aPath, const QStringList& aLines) {
  QString text;
  for (const QString& line : aLines)
    text += line + QStringLiteral("\r\n");
  if (!WriteFileAtomic(aPath, EncodeText(text, TTextEncoding::Cp1252)))
    ADD_FAILURE() << "cannot write " << aPath.toStdString();
}

} // namespace od
