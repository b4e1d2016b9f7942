// The settings files: QSettings' INI format byte for byte as QSettings itself writes it, but
// read and written only where the file is a regular file of its own, and never emptied by a
// full disk.

#include "common/SettingsFile.h"

#include "../support/CategoryLog.h"
#include "../support/Environment.h"
#include "../support/Files.h"
#include "../support/OwnFiles.h"

#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace od {

namespace {

// The same change made through QSettings on one copy of a file and through TSettingsFile on
// another gives the same bytes: other programs' and older versions' sections, keys QSettings
// escapes and values of every kind the program writes.
TEST(SettingsFile, WritesWhatQSettingsWritesByteForByte) {
  const QByteArray ours = "[Posicao]\nTop=10\nLeft=20\nWidth=640\nHeight=480\n"
                          "Geometry=@ByteArray(\\x1\\xd9\\xd0\\xcb\\0\\x3\\0\\0)\n\n"
                          "[Som]\nVolume=80\nMute=0\n";
  const QByteArray odd = "; a comment\n[General]\nplain=1\n[Outra%20Coisa]\n"
                         "chave%20com%20espa%E7o=\"valor; com = sinais\"\nlista=a, b, c\n"
                         "[Posicao]\nTop = 5\nextra=@@arroba\n";
  const QByteArray broken = "not an ini file at all\n\x01\x02[half";
  const QByteArray bom = "\xEF\xBB\xBF[Nota]\nNota=21\n[Lang]\nLang=1\n";
  const std::function<void(QSettings&)> changes[] = {
      [](QSettings& s) { s.setValue("Posicao/Top", 12); },
      [](QSettings& s) { s.setValue("Velocidade/Velocidade", 1.25); },
      [](QSettings& s) {
        s.beginGroup("Posicao");
        static const char geometry[] = "\x01\xd9\xd0\xcb\x00\x03 =;\"\n\\";
        s.setValue("Geometry", QByteArray(geometry, sizeof geometry - 1));
        s.setValue("Width", -7);
        s.endGroup();
      },
      [](QSettings& s) {
        s.setValue("Nota/Nota", 42);
        s.setValue("Lang/Lang", 0);
        s.remove("Outra Coisa");
      },
  };
  QTemporaryDir dir;
  int n = 0;
  for (const QByteArray& start : {QByteArray(), ours, odd, broken, bom}) {
    for (const auto& change : changes) {
      SCOPED_TRACE(start.toStdString() + " / change " + std::to_string(n % 4));
      const QString direct = dir.filePath(QString("direct-%1.ini").arg(n));
      const QString through = dir.filePath(QString("through-%1.ini").arg(n++));
      if (!start.isNull()) {
        WriteBytes(direct, start);
        WriteBytes(through, start);
      }
      {
        QSettings ini(direct, QSettings::IniFormat);
        change(ini);
      }
      TSettingsFile file(through);
      change(file.Settings());
      EXPECT_TRUE(file.Save());
      EXPECT_EQ(ReadBytes(through), ReadBytes(direct));
      // What was written reads back.
      EXPECT_EQ(TSettingsFile(through).Settings().allKeys(),
                QSettings(direct, QSettings::IniFormat).allKeys());
    }
  }
}

TEST(SettingsFile, OnlyARegularFileOfItsOwnIsReadOrWritten) {
  ExpectOnlyOwnFilesWritten(
      "ViewerPos.ini", {[](const QString& aPath) {
                          TSettingsFile file(aPath);
                          file.Settings().setValue("Som/Volume", 33);
                          return file.Save();
                        },
                        [](const QString& aPath) {
                          return TSettingsFile(aPath).Settings().value("Som/Volume").toInt() == 33;
                        }});
  ExpectOnlyOwnFilesRead(
      "ViewerPos.ini",
      [](const QString& aPath) {
        TSettingsFile file(aPath);
        EXPECT_EQ(file.iRead(), TFileCheck::fcNotRegular);
        return !file.Settings().allKeys().isEmpty();
      },
      "[Som]\nVolume=80\n");
}

// QSettings works on its private copy in the temporary folder, and misses a write that fails
// there too: with that folder's disk full at every step, the file is written whole or not at
// all.
TEST(SettingsFile, AFullTemporaryFolderNeverEmptiesTheFile) {
  QTemporaryDir dir;
  const QString path = dir.filePath("ViewerPos.ini");
  const QByteArray old = "[Posicao]\nTop=10\nLeft=20\n\n[Som]\nVolume=80\nMute=0\n";
  for (int pages = 0; pages <= 4; ++pages) {
    SCOPED_TRACE(pages);
    TSmallDisk disk(16 * 4096);
    OD_SKIP_WITHOUT_SMALL_DISK(disk);
    struct statvfs fs {};
    ASSERT_EQ(statvfs(QFile::encodeName(disk.Path(".")).constData(), &fs), 0);
    const qint64 room = qint64(fs.f_bavail) * qint64(fs.f_bsize) - pages * 4096;
    ASSERT_TRUE(room <= 0 || disk.Fill("filler", int(room)));
    WriteBytes(path, old);
    TScopedEnvironment env;
    env.Set("TMPDIR", QFile::encodeName(disk.Path(".")));
    TSettingsFile file(path);
    file.Settings().setValue("Posicao/Top", 12);
    if (file.Save()) {
      const QSettings saved(path, QSettings::IniFormat);
      EXPECT_EQ(saved.value("Posicao/Top").toInt(), 12);
      EXPECT_EQ(saved.value("Som/Volume").toInt(), 80);
    } else {
      EXPECT_EQ(ReadBytes(path), old);
    }
  }
}

// What is not read is never written over: a file too large to be one of ours, and one that
// cannot be read. Each is said on od.settings, the path whole (a "%2" in it is no place for
// the limit).
TEST(SettingsFile, WhatCannotBeReadIsLeftAlone) {
  QTemporaryDir dir;
  const QString large = dir.filePath("large %2.ini");
  const QByteArray bytes = "[Som]\nVolume=80\n" + QByteArray(TSettingsFile::MaxFileSize, ';');
  WriteBytes(large, bytes);
  const QString link = dir.filePath("link.ini");
  ASSERT_TRUE(QFile::link(dir.filePath("notes.txt"), link)); // leading nowhere
  for (const QString& path : {large, link}) {
    SCOPED_TRACE(path.toStdString());
    TCategoryLog log("od.settings");
    TSettingsFile file(path);
    EXPECT_FALSE(file.Settings().contains("Som/Volume"));
    file.Settings().setValue("Som/Volume", 10);
    EXPECT_FALSE(file.Save());
    ASSERT_EQ(log.lines.size(), 2) << log.Text().toStdString();
    EXPECT_TRUE(log.lines[0].startsWith(QString("\"%1\" ignored and left alone: ").arg(path)))
        << log.lines[0].toStdString();
  }
  TCategoryLog log("od.settings");
  TSettingsFile again(large);
  ASSERT_FALSE(log.lines.isEmpty());
  EXPECT_EQ(log.lines[0], "\"" + large + "\" ignored and left alone: larger than 1048576 bytes");
  EXPECT_EQ(ReadBytes(large), bytes);
  EXPECT_TRUE(QFileInfo(link).isSymLink());
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("notes.txt")));
  // A missing file is made.
  TSettingsFile fresh(dir.filePath("new.ini"));
  EXPECT_EQ(fresh.iRead(), TFileCheck::fcMissing);
  fresh.Settings().setValue("Nota/Nota", 5);
  EXPECT_TRUE(fresh.Save());
  EXPECT_EQ(ReadBytes(dir.filePath("new.ini")), "[Nota]\nNota=5\n");
}

} // namespace

} // namespace od
