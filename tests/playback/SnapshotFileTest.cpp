// The names and files of the viewer's saved pictures, in temporary folders.

#include "playback/SnapshotFile.h"

#include "../support/ConfigFolder.h"
#include "../support/Environment.h"
#include "../support/Files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

namespace od {

namespace {

TEST(SnapshotName, IsTheProjectTheMarkAndTheTimeMadeSafeForAFileName) {
  const struct {
    QString FProject, FMark;
    qint64 FMs;
    QString FName;
  } cases[] = {
      {"Aula 1@Resumo", "Abertura", 83000, "Aula 1@Resumo - Abertura - 00h01m23s"},
      {"Aula 1@Resumo", "", 0, "Aula 1@Resumo - 00h00m00s"},
      // Hours go on past a day; a negative time counts as 0.
      {"P", "M", 25 * 3600000LL + 61999, "P - M - 25h01m01s"},
      {"P", "M", -5, "P - M - 00h00m00s"},
      // No "/" (a folder) nor control characters, C0, DEL, C1, or line separators.
      {"a/b/", "c\td\x1b[2Ke\x7f", 1000, "ab - cd[2Ke - 00h00m01s"},
      {"P", QString("x\u0085y\u2028z\n"), 0, "P - xyz - 00h00m00s"},
      // No bidirectional controls: a right-to-left override in a mark name would show
      // "Resumo\u202Egnp.exe - ..." as "Resumo...exe.png" in a file manager.
      {"A\u061CB\u200E\u200FC", "\u202Agnp\u202B\u202C\u202D\u202Eexe", 0,
       "ABC - gnpexe - 00h00m00s"},
      {"\u2066P\u2067\u2068\u2069", "\u202EM", 0, "P - M - 00h00m00s"},
      // Other format characters stay: the zero-width joiner is part of words and emoji.
      {"a\u200Db", "M", 0, "a\u200Db - M - 00h00m00s"},
      // Not a hidden file; a mark left empty is left out.
      {"..oculto", "/", 0, "oculto - 00h00m00s"},
      {" . x", "M", 0, "x - M - 00h00m00s"},
      // Other characters as they are.
      {"Ação: \"1\" <b>", "Ñ\\é*?", 0, "Ação: \"1\" <b> - Ñ\\é*? - 00h00m00s"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.FName.toStdString());
    EXPECT_EQ(SnapshotBaseName(c.FProject, c.FMark, c.FMs), c.FName);
  }
}

// Long names are cut, the longer first, within a file name's 255 bytes with room for the
// counter and the extension, never inside a character.
TEST(SnapshotName, LongNamesKeepWithinAFileNameAndCutNoCharacter) {
  const QString longLatin(300, u'a');
  const QString longAccented(200, QChar(0x00e9));               // é: two bytes each
  const QString longEmoji = QString("\U0001F600").repeated(80); // four bytes each
  const struct {
    QString FProject, FMark;
    bool FProjectWhole, FMarkWhole;
  } cases[] = {
      {longLatin, "Abertura", false, true},
      {"Aula", longAccented, true, false},
      {longAccented, longLatin, false, false},
      {longEmoji, longEmoji, false, false},
      {longEmoji, "", false, true},
  };
  for (const auto& c : cases) {
    const QString name = SnapshotBaseName(c.FProject, c.FMark, 3723000);
    SCOPED_TRACE(name.toStdString());
    const QByteArray bytes = (name + " (9999).png").toUtf8();
    EXPECT_LE(bytes.size(), 255);
    // Whole characters only: the bytes read back as the same text.
    EXPECT_EQ(QString::fromUtf8(bytes), name + " (9999).png");
    EXPECT_TRUE(name.endsWith(" - 01h02m03s"));
    const QStringList parts = name.split(" - ");
    ASSERT_EQ(parts.size(), c.FMark.isEmpty() ? 2 : 3);
    EXPECT_TRUE(c.FProject.startsWith(parts[0]));
    EXPECT_EQ(parts[0] == c.FProject, c.FProjectWhole);
    if (!c.FMark.isEmpty()) {
      EXPECT_TRUE(c.FMark.startsWith(parts[1]));
      EXPECT_EQ(parts[1] == c.FMark, c.FMarkWhole);
      // Cut both: each keeps a fair share.
      if (!c.FProjectWhole && !c.FMarkWhole) {
        EXPECT_GE(parts[0].toUtf8().size(), 100);
        EXPECT_GE(parts[1].toUtf8().size(), 100);
      }
    }
  }
}

// The folder is made when missing; the first free name is taken, passing over files and links
// that are there, which stay as they were.
TEST(SnapshotFile, TakesTheFirstFreeNameAndOverwritesNothing) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString folder = dir.filePath("Imagens/Aulas");
  QString error;
  const QString first = CreateSnapshotFile(folder, "P - A - 00h00m01s", &error);
  EXPECT_EQ(first, folder + "/P - A - 00h00m01s.png") << error.toStdString();
  EXPECT_TRUE(QFileInfo(first).isFile());
  EXPECT_EQ(QFileInfo(first).size(), 0);
  WriteBytes(first, "first picture");
  // A link to nowhere holds its name as much as a file does.
  ASSERT_EQ(::symlink("/nonexistent/target", QFile::encodeName(folder + "/P (2).png").constData()),
            0);
  WriteBytes(folder + "/P.png", "another");
  EXPECT_EQ(CreateSnapshotFile(folder, "P", &error), folder + "/P (3).png");
  EXPECT_EQ(CreateSnapshotFile(folder, "P - A - 00h00m01s", &error),
            folder + "/P - A - 00h00m01s (2).png");
  EXPECT_EQ(ReadBytes(first), "first picture");
  EXPECT_EQ(ReadBytes(folder + "/P.png"), "another");
  EXPECT_TRUE(QFileInfo(folder + "/P (2).png").isSymLink());
  EXPECT_FALSE(QFile::exists("/nonexistent/target"));
}

// A name holding what QString::arg() takes for a place ("%1", "%2", "%L1") keeps it: the
// number goes after it, not into it.
TEST(SnapshotFile, ANameHoldingArgPlacesIsNumberedWhole) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QString error;
  for (const QString& base : {QString("%1"), QString("A %2"), QString("%L1 - %2 - 00h00m01s")}) {
    SCOPED_TRACE(base.toStdString());
    EXPECT_EQ(CreateSnapshotFile(dir.path(), base, &error), dir.filePath(base + ".png"));
    EXPECT_EQ(CreateSnapshotFile(dir.path(), base, &error), dir.filePath(base + " (2).png"));
    EXPECT_EQ(CreateSnapshotFile(dir.path(), base, &error), dir.filePath(base + " (3).png"));
  }
}

TEST(SnapshotFile, AFolderThatCannotBeMadeIsSaid) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // A file where the folder should be.
  WriteBytes(dir.filePath("Imagens"), "x");
  QString error;
  EXPECT_EQ(CreateSnapshotFile(dir.filePath("Imagens/Aulas"), "P", &error), "");
  EXPECT_EQ(error, "A pasta de imagens não pôde ser criada:\n" + dir.filePath("Imagens/Aulas"));
  error.clear();
  EXPECT_EQ(CreateSnapshotFile(dir.filePath("Imagens"), "P", &error), "");
  EXPECT_TRUE(error.startsWith("A pasta de imagens não pôde ser criada:")) << error.toStdString();
  // A folder that cannot be written (only where permissions hold: not for root).
  if (::geteuid() != 0) {
    const QString locked = dir.filePath("Fechada");
    ASSERT_TRUE(QDir().mkpath(locked));
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    error.clear();
    EXPECT_EQ(CreateSnapshotFile(locked, "P", &error), "");
    EXPECT_EQ(error, "Não foi possível criar um arquivo na pasta de imagens:\n" + locked);
    QFile::setPermissions(locked,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  }
}

// The folders file names the pictures folder as "$HOME/..." or as an absolute path; anything
// else is no folder of the user's (a relative one would be taken from wherever the program was
// started) and counts as none: ~/Pictures.
TEST(PicturesFolder, IsTheFoldersFilesOwnOnlyWhenItIsAbsolute) {
  QTemporaryDir home;
  ASSERT_TRUE(home.isValid());
  TConfigFolder config;
  TScopedEnvironment environment;
  environment.Set("HOME", home.path().toUtf8());
  const QString fallback = home.filePath("Pictures");
  const struct {
    const char* FLine; // the folders file's line; none: no file
    QString FFolder;
  } cases[] = {
      {nullptr, fallback},
      {"XDG_PICTURES_DIR=\"$HOME/Imagens\"", home.filePath("Imagens")},
      {"XDG_PICTURES_DIR=\"/srv/fotos\"", "/srv/fotos"},
      {"XDG_PICTURES_DIR=\"Imagens\"", fallback},
      {"XDG_PICTURES_DIR=\"./Imagens\"", fallback},
      {"XDG_PICTURES_DIR=\"../Imagens\"", fallback},
      {"XDG_PICTURES_DIR=\"~/Imagens\"", fallback},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.FLine ? c.FLine : "no file");
    QFile::remove(config.filePath("user-dirs.dirs"));
    if (c.FLine) WriteBytes(config.filePath("user-dirs.dirs"), QByteArray(c.FLine) + "\n");
    EXPECT_EQ(PicturesFolder(), c.FFolder);
  }
}

} // namespace

} // namespace od
