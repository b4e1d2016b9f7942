#pragma once
// Helpers shared by the script store's tests: files in a temporary folder, saved texts.

#include "../support/Files.h"
#include "common/TextFile.h"
#include "script/ScriptFormat.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

namespace od {

// A list of lines written as UTF-8 literals.
inline QStringList L(std::initializer_list<const char*> aLines) {
  QStringList lines;
  for (const char* line : aLines)
    lines.append(QString::fromUtf8(line));
  return lines;
}

// Lines joined with CR LF, each one ended, as the store writes them.
inline QByteArray CrLf(const QStringList& aLines) {
  QByteArray out;
  for (const QString& line : aLines) {
    QByteArray bytes;
    EncodeCp1252(line, bytes);
    out += bytes + "\r\n";
  }
  return out;
}

// What the store writes for a document without notice section: the notice, the lines, the
// trailer.
inline QStringList Framed(const QStringList& aLines) {
  return NoticeLines() + aLines + QStringList{TrailerLine};
}

inline QStringList SavedLines(const QString& aPath) {
  return SplitLines(DecodeText(ReadBytes(aPath)));
}

} // namespace od
