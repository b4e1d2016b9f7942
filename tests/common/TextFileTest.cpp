#include "common/TextFile.h"

#include "../support/OwnFiles.h"
#include "../support/SmallDisk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace od {

namespace {

TEST(TextFile, Cp1252RoundTripsEveryByte) {
  QByteArray all;
  for (int b = 0; b < 256; ++b)
    all.append(char(b));
  const QString text = DecodeCp1252(all);
  EXPECT_EQ(text[0x80], QChar(0x20AC));
  EXPECT_EQ(text[0x81], QChar(0x81)); // unused byte: the C1 control of that number
  EXPECT_EQ(text[0xE7], QChar(u'ç'));
  QByteArray back;
  ASSERT_TRUE(EncodeCp1252(text, back));
  EXPECT_EQ(back, all);
  EXPECT_FALSE(EncodeCp1252(QStringLiteral("日本"), back));
  // EncodeCp1252 reports a character it cannot hold by returning false, while EncodeText puts '?'
  // in its place.
  EXPECT_EQ(EncodeText(QStringLiteral("a日"), TTextEncoding::Cp1252), "a?");
}

TEST(TextFile, DecodeByByteOrderMark) {
  struct Case {
    QByteArray bytes;
    TTextEncoding enc;
    QString text;
  };
  // The UTF-16 rows give their length because they hold a zero byte, where a plain C string would
  // end. FF FE marks little endian, so E7 00 is U+00E7.
  const Case cases[] = {
      {"\xEF\xBB\xBF\xC3\xA7", TTextEncoding::Utf8Bom, u"ç"_qs},
      {QByteArray("\xFF\xFE\xE7\x00", 4), TTextEncoding::Utf16LE, u"ç"_qs},
      {QByteArray("\xFE\xFF\x00\xE7", 4), TTextEncoding::Utf16BE, u"ç"_qs},
      {"\xE7\x80", TTextEncoding::Cp1252, u"ç€"_qs},
      {"\xC3\xA7", TTextEncoding::Cp1252, u"Ã§"_qs}, // UTF-8 without a mark is not guessed
  };
  for (const auto& c : cases) {
    TTextEncoding enc;
    EXPECT_EQ(DecodeText(c.bytes, &enc), c.text);
    EXPECT_EQ(enc, c.enc);
    // This works only if EncodeText writes the mark along with the text: unmarked bytes would be
    // decoded as code page 1252.
    EXPECT_EQ(DecodeText(EncodeText(c.text, c.enc)), c.text);
  }
}

TEST(TextFile, SplitLines) {
  // A break ends a line and does not start another, so "a\r\n" is one line. Only "\r\n" counts as
  // a single break; "\n\r" is two, with an empty line between them.
  const std::pair<QString, QStringList> cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\nb\nc\rd", {"a", "b", "c", "d"}},
      {"a\r\n", {"a"}},
      {"a\r\n\r\n", {"a", ""}},
      {"\n", {""}},
      {"a\n\rb", {"a", "", "b"}},
  };
  for (const auto& [text, lines] : cases)
    EXPECT_EQ(SplitLines(text), lines);
}

TEST(TextFile, AtomicWriteReplacesAndFailsCleanly) {
  QTemporaryDir dir;
  const QString path = dir.filePath("f.txt");
  ASSERT_TRUE(WriteFileAtomic(path, "one"));
  ASSERT_TRUE(WriteFileAtomic(path, "two\r\nthree"));
  QStringList lines;
  ASSERT_TRUE(ReadTextLines(path, lines));
  EXPECT_EQ(lines, QStringList({"two", "three"}));
  EXPECT_FALSE(WriteFileAtomic(dir.filePath("missing/f.txt"), "x"));
  EXPECT_FALSE(ReadTextLines(dir.filePath("missing.txt"), lines));
  // The failed write left no other visible file in the folder.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"f.txt"}));
}

TEST(TextFile, FullDiskWriteFailsAndKeepsTheOldFile) {
  // Four pages: the old file takes one, the filler another, two (8 KiB) stay free.
  TSmallDisk disk(16384);
  OD_SKIP_WITHOUT_SMALL_DISK(disk);
  const QString path = disk.Path("p.mmrk");
  const QByteArray old(4000, 'o');
  ASSERT_TRUE(WriteFileAtomic(path, old));
  ASSERT_TRUE(disk.Fill("filler", 4096));
  // Sizes around the buffered writer's 16 KiB: none of them fits.
  for (const int size : {8193, 12280, 16384, 20000}) {
    EXPECT_FALSE(WriteFileAtomic(path, QByteArray(size, 'n'))) << size;
    QByteArray now;
    EXPECT_EQ(ReadRegularFile(path, now), TFileCheck::fcOk);
    EXPECT_EQ(now, old) << size;
    // Hidden and system entries are listed as well, so a leftover temporary file with a dot name
    // would show up.
    EXPECT_EQ(
        QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files | QDir::Hidden | QDir::System),
        QStringList({"filler", "p.mmrk"}))
        << size;
  }
  // What fits is written.
  EXPECT_TRUE(WriteFileAtomic(path, QByteArray(8000, 'n')));
}

TEST(TextFile, AtomicWriteKeepsPermissionsAndReplacesALinkInsteadOfFollowingIt) {
  QTemporaryDir dir;
  const QString path = dir.filePath("f.txt");
  ASSERT_TRUE(WriteFileAtomic(path, "one"));
  ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
  ASSERT_TRUE(WriteFileAtomic(path, "two"));
  // Qt reports the rights of the current user next to those of the owner, so an owner-only file
  // shows four flags.
  EXPECT_EQ(QFile::permissions(path), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ReadUser | QFileDevice::WriteUser);
  const QString elsewhere = dir.filePath("elsewhere.txt");
  ASSERT_TRUE(WriteFileAtomic(elsewhere, "untouched"));
  const QString link = dir.filePath("link.txt");
  ASSERT_TRUE(QFile::link(elsewhere, link));
  ASSERT_TRUE(WriteFileAtomic(link, "new"));
  QByteArray bytes;
  // The file the link pointed at keeps its content; the link itself has become a regular file.
  EXPECT_EQ(ReadRegularFile(elsewhere, bytes), TFileCheck::fcOk);
  EXPECT_EQ(bytes, "untouched");
  EXPECT_FALSE(QFileInfo(link).isSymLink());
}

// The program's own files: the atomic writer on every place, and the refusals of the writer and
// reader of the program's own state, which take a link for someone else's file.
TEST(TextFile, OwnFilesAreWrittenAndReadOnlyWhereTheyAreRegularFilesOfTheirOwn) {
  ExpectOnlyOwnFilesWritten(
      "state.json",
      {[](const QString& aPath) { return WriteOwnFile(aPath, "new") == TOwnWrite::owWritten; },
       [](const QString& aPath) { return ReadBytes(aPath) == "new"; }});
  ExpectOnlyOwnFilesRead(
      "state.json",
      [](const QString& aPath) {
        QByteArray bytes;
        const TFileCheck check = ReadOwnFile(aPath, bytes, 1 << 20);
        EXPECT_EQ(check, TFileCheck::fcNotRegular);
        return !bytes.isEmpty();
      },
      "valid");
  // A file or nothing is written.
  QTemporaryDir dir;
  EXPECT_EQ(WriteOwnFile(dir.filePath("new.json"), "one"), TOwnWrite::owWritten);
  EXPECT_EQ(WriteOwnFile(dir.filePath("new.json"), "two"), TOwnWrite::owWritten);
  QByteArray bytes;
  EXPECT_EQ(ReadOwnFile(dir.filePath("new.json"), bytes, 3), TFileCheck::fcOk);
  EXPECT_EQ(bytes, "two");
  EXPECT_EQ(ReadOwnFile(dir.filePath("new.json"), bytes, 2), TFileCheck::fcTooLarge);
  EXPECT_EQ(ReadOwnFile(dir.filePath("none.json"), bytes, 2), TFileCheck::fcMissing);
  EXPECT_EQ(WriteOwnFile(dir.filePath("none/new.json"), "x"), TOwnWrite::owFailed);
  EXPECT_EQ(WriteOwnFile(dir.path(), "x"), TOwnWrite::owNotOwn);
  EXPECT_TRUE(QFileInfo(dir.path()).isDir());
}

// Whatever the caller, a rename never replaces a device node or a pipe: as root, a write to
// /dev/null would otherwise put a file in the place of the system's own.
TEST(TextFile, AtomicWriteNeverReplacesADeviceOrAPipe) {
  for (const TPlace place : {TPlace::plCharDevice, TPlace::plPipe}) {
    SCOPED_TRACE(PlaceName(place));
    const TPlaceCase c(place, "out.txt");
    if (c.Skip()) {
      std::cout << "[ SKIPPED  ] " << c.Skip() << std::endl;
      continue;
    }
    errno = 0;
    EXPECT_FALSE(WriteFileAtomic(c.Path(), "new"));
    EXPECT_NE(errno, 0);
    c.ExpectUntouched();
  }
}

TEST(TextFile, ReadsOnlyRegularFilesUpToTheLimit) {
  QTemporaryDir dir;
  const QString fifo = dir.filePath("fifo.mmrk");
  // Opening a pipe for reading normally blocks until a writer appears, so a reader that opened it
  // that way would hang the test.
  ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  const QString small = dir.filePath("small.mmrk");
  ASSERT_TRUE(WriteFileAtomic(small, QByteArray(100, 'x')));
  const QString link = dir.filePath("link.mmrk");
  ASSERT_TRUE(QFile::link(small, link));
  struct Case {
    QString path;
    qint64 limit;
    TFileCheck expected;
  };
  // The limit is inclusive: 100 bytes pass at 100 and fail at 99. Unlike writing, reading follows
  // a link to its target.
  const Case cases[] = {
      {small, 100, TFileCheck::fcOk},
      {link, 100, TFileCheck::fcOk},
      {small, 99, TFileCheck::fcTooLarge},
      {fifo, MaxProjectFileSize, TFileCheck::fcNotRegular}, // never waits for a writer
      {dir.path(), MaxProjectFileSize, TFileCheck::fcNotRegular},
      {"/dev/zero", MaxProjectFileSize, TFileCheck::fcNotRegular},
      {dir.filePath("missing.mmrk"), MaxProjectFileSize, TFileCheck::fcMissing},
      // Size 0 as reported, and no end: bounded all the same.
      {"/proc/self/pagemap", 1 << 20, TFileCheck::fcTooLarge},
  };
  for (const Case& c : cases) {
    QByteArray bytes;
    const std::string where = c.path.toStdString();
    EXPECT_EQ(ReadRegularFile(c.path, bytes, c.limit), c.expected) << where;
    if (c.expected != TFileCheck::fcOk) {
      EXPECT_TRUE(bytes.isEmpty()) << where;
    }
    // CheckRegularFile is left out for this path: with a reported size of 0, only the reading
    // itself can find it too large.
    if (c.path != "/proc/self/pagemap") {
      EXPECT_EQ(CheckRegularFile(c.path, c.limit), c.expected) << where;
    }
  }
  QStringList lines;
  EXPECT_FALSE(ReadTextLines(fifo, lines));
  EXPECT_EQ(MaxProjectFileSize, qint64(MaxProjectFileMB) * 1024 * 1024);
}

TEST(TextFile, LoneSurrogatesAreReplacedSoTheEncodingIsStable) {
  struct Case {
    QByteArray bytes;
    QString text;
  };
  const QString fffd(QChar::ReplacementCharacter);
  // In the last row 3D D8 00 DE is D83D followed by DE00, a valid pair for U+1F600, and it must be
  // left alone.
  const Case cases[] = {
      {QByteArray("\xFF\xFE\x00\xD8", 4), fffd}, // high alone, at the end
      {QByteArray("\xFF\xFE\x00\xDC\x41\x00", 6), fffd + QStringLiteral("A")}, // low alone
      {QByteArray("\xFE\xFF\xD8\x00\x00\x41", 6), fffd + QStringLiteral("A")}, // high before no low
      {QByteArray("\xFF\xFE\x3D\xD8\x00\xDE", 6), QString::fromUtf8("\xF0\x9F\x98\x80")}, // a pair
  };
  for (const Case& c : cases) {
    const QString text = DecodeText(c.bytes);
    EXPECT_EQ(text, c.text);
    // Whatever encoding is chosen for it, the text reads back the same.
    QByteArray cp;
    // The replacement character has no place in code page 1252, so those rows fall through to
    // UTF-8 with its mark.
    const QByteArray bytes = EncodeCp1252(text, cp) ? cp : EncodeText(text, TTextEncoding::Utf8Bom);
    EXPECT_EQ(DecodeText(bytes), text);
  }
  // The first two units form a pair and stay; the second DFFF has no partner left and is replaced.
  EXPECT_EQ(ReplaceLoneSurrogates(QString(QChar(0xDBFF)) + QChar(0xDFFF) + QChar(0xDFFF)),
            QString(QChar(0xDBFF)) + QChar(0xDFFF) + fffd);
}

} // namespace

} // namespace od
