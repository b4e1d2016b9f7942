#pragma once
// Files of the update tests: a prefix or a tree written and compared byte for byte.

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QString>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace od {

inline QByteArray ReadAll(const QString& aPath) {
  QFile file(aPath);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

inline void WriteFile(const QString& aPath, const QByteArray& aBytes, int aMode = 0644) {
  QDir().mkpath(QFileInfo(aPath).absolutePath());
  QFile file(aPath);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << aPath.toStdString();
  file.write(aBytes);
  file.close();
  ASSERT_EQ(::chmod(QFile::encodeName(aPath).constData(), mode_t(aMode)), 0);
}

// Every file and folder under aRoot with its bytes and permissions: a prefix "unchanged byte
// for byte" compares equal.
inline QMap<QString, QString> Snapshot(const QString& aRoot) {
  QMap<QString, QString> entries;
  QDirIterator it(aRoot, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QFileInfo info = it.nextFileInfo();
    const QString rel = QDir(aRoot).relativeFilePath(info.filePath());
    struct stat st {};
    ::lstat(QFile::encodeName(info.filePath()).constData(), &st);
    const QString mode = QString::number(st.st_mode & 07777, 8);
    const QByteArray bytes = ReadAll(info.filePath());
    // Short files as they are, long ones by their hash, so that a failure prints readably.
    const QByteArray content =
        bytes.size() <= 64 ? bytes
                           : QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
    entries[rel] =
        info.isDir() ? "folder " + mode : "file " + mode + " " + QString::fromUtf8(content);
  }
  return entries;
}

} // namespace od
