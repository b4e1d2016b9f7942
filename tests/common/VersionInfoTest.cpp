/*
 * Tests the reading of the version block embedded in a file and the lookup of its values by name.
 * ReadVersionInfo fills a table whose row 0 holds the size or the message that no block was found,
 * with the named values after it; GetVersionValue then searches that table. The inputs are the
 * running test program, files without a block, and blocks put together by hand.
 */
#include "common/VersionInfo.h"

#include "common/AppPath.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace od {

namespace {

// The name must match that of the built test program, and ProgramFolder already ends with the
// slash.
QString Self() {
  return ProgramFolder() + QStringLiteral("common_tests");
}

TEST(VersionInfo, ReadsTheBlockOfTheRunningProgram) {
  TVersionTable table;
  ReadVersionInfo(Self(), table);
  EXPECT_EQ(table.Label[0], "VersionInfoSize = ");
  EXPECT_GT(table.Value[0].toInt(), 0);
  for (size_t i = 0; i < VersionNames.size(); ++i)
    EXPECT_EQ(table.Label[i + 1], QString(VersionNames[i]) + " = ");
  for (int i = 11; i < 20; ++i)
    EXPECT_TRUE(table.Label[i].isEmpty());
  EXPECT_EQ(GetVersionValue("FileVersion", table), OD_VERSION);
  // The lookup ignores letter case.
  EXPECT_EQ(GetVersionValue("productversion", table), OD_VERSION);
  EXPECT_EQ(GetVersionValue("ProductName", table), "Ovrimo Dezire");
  EXPECT_EQ(GetVersionValue("LegalTradeMarks", table), ""); // present, empty
  EXPECT_EQ(GetVersionValue("Comments", table), "None");    // not among the names
  EXPECT_EQ(GetVersionValue("VersionInfoSize", table), table.Value[0]);
}

TEST(VersionInfo, FilesWithoutABlock) {
  QTemporaryDir dir;
  const QString plain = dir.filePath("plain.bin");
  QFile f(plain);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("no block here");
  f.close();
  for (const QString& path : {plain, dir.filePath("missing"), dir.filePath("")}) {
    TVersionTable table;
    // A value left from earlier use must be gone afterwards, so the table is cleared even when no
    // block is found.
    table.Value[5] = "stale";
    ReadVersionInfo(path, table);
    EXPECT_EQ(table.Label[0], "Versão não encontrada");
    EXPECT_EQ(table.Value[0], "");
    EXPECT_EQ(table.Value[5], "");
    EXPECT_EQ(GetVersionValue("FileVersion", table), "None");
  }
}

// A block written by hand: one name misspelt, one missing, one cut off at the end.
TEST(VersionInfo, ReadsOnlyTheNamesTheBlockSpells) {
  // Spelled backwards, the marker does not appear as a literal in this program, which another test
  // scans for its own block.
  QByteArray marker("KCOLB-NOISREV-ZDVO");
  std::reverse(marker.begin(), marker.end());
  QByteArray block = "junk" + marker + QByteArray("\0StringFileInfo\\041604E4\0", 25) +
                     QByteArray("Comments\0x\0FileVersion\0"
                                "9.9\0\0",
                                28) +
                     "tail";
  QTemporaryDir dir;
  QFile f(dir.filePath("hand.bin"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(block);
  f.close();
  TVersionTable table;
  ReadVersionInfo(f.fileName(), table);
  EXPECT_EQ(GetVersionValue("FileVersion", table), "9.9");
  EXPECT_EQ(table.Label[10], ""); // "Coments" is not "Comments"
  EXPECT_EQ(GetVersionValue("Coments", table), "None");
  // The size runs from the marker to the end of the block: "junk" and "tail" around it account for
  // the 8 bytes.
  EXPECT_EQ(table.Value[0].toInt(), block.size() - 8);

  QFile cut(dir.filePath("cut.bin"));
  ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
  // The literal is split before "1" because \01 would be read as one octal escape. No zero byte
  // closes the value, and the whole block is then refused instead of read in part.
  cut.write(marker + QByteArray("\0StringFileInfo\\041604E4\0FileVersion\0"
                                "1",
                                38));
  cut.close();
  ReadVersionInfo(cut.fileName(), table);
  EXPECT_EQ(table.Label[0], "Versão não encontrada");
}

TEST(AppPathTest, IsTheProgramFolderWithItsSlash) {
  EXPECT_TRUE(AppPath.endsWith('/'));
  EXPECT_TRUE(QFile::exists(Self()));
  EXPECT_EQ(AppPath, ProgramFolder());
}

} // namespace

} // namespace od
