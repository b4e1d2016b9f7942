// Log files that grow by appending and rotate at their limit, and the bounded formatting of C
// libraries' messages.
#include "common/Log.h"

#include "../support/Files.h"
#include "../support/Restore.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdarg>
#include <gtest/gtest.h>

namespace od {

namespace {

bool Append(const QString& aPath, const QByteArray& aBytes) {
  return AppendToLog(aPath, [&aBytes](const TLogTail&) { return aBytes; });
}

QByteArray Records(int aFirst, int aLast) {
  QByteArray bytes;
  for (int i = aFirst; i <= aLast; ++i)
    bytes += QByteArray("record ") + QByteArray::number(i).rightJustified(2, '0') + '\n';
  return bytes;
}

TEST(LogFile, AppendsAndRotatesAtItsLimitKeepingOnePreviousFile) {
  QTemporaryDir dir;
  const QString log = dir.filePath("state/some.log"); // the folder is made too
  TRestore<qint64> limit(LogRotateSize, 60);          // six records of 10 bytes
  for (int i = 0; i <= 5; ++i)
    ASSERT_TRUE(Append(log, Records(i, i)));
  EXPECT_EQ(ReadBytes(log), Records(0, 5));
  EXPECT_FALSE(QFileInfo::exists(log + ".1"));

  ASSERT_TRUE(Append(log, Records(6, 6)));
  EXPECT_EQ(ReadBytes(log + ".1"), Records(0, 5));
  EXPECT_EQ(ReadBytes(log), Records(6, 6));

  for (int i = 7; i <= 12; ++i)
    ASSERT_TRUE(Append(log, Records(i, i)));
  EXPECT_EQ(ReadBytes(log + ".1"), Records(6, 11)); // the one before is replaced
  EXPECT_EQ(ReadBytes(log), Records(12, 12));

  // More than the limit at once: alone in a file of its own, and rotated by the next.
  ASSERT_TRUE(Append(log, Records(13, 20)));
  EXPECT_EQ(ReadBytes(log), Records(13, 20));
  EXPECT_EQ(ReadBytes(log + ".1"), Records(12, 12));
  ASSERT_TRUE(Append(log, Records(21, 21)));
  EXPECT_EQ(ReadBytes(log + ".1"), Records(13, 20));
  EXPECT_EQ(ReadBytes(log), Records(21, 21));
  EXPECT_FALSE(QFileInfo::exists(log + ".2"));
}

TEST(LogFile, AnEntrySeesTheFileAsItIs) {
  QTemporaryDir dir;
  const QString log = dir.filePath("some.log");
  TRestore<qint64> limit(LogRotateSize, qint64(1) << 20);
  // A tail past 64 KiB is the file's last 64 KiB; the head its first three bytes.
  const QByteArray content = "\xEF\xBB\xBF" + QByteArray(70000, 'x') + "end\r\n";
  WriteBytes(log, content);
  TLogTail seen;
  ASSERT_TRUE(AppendToLog(log, [&seen](const TLogTail& aTail) {
    seen = aTail;
    return QByteArray("next\r\n");
  }));
  EXPECT_EQ(seen.Size, content.size());
  EXPECT_EQ(seen.Head, "\xEF\xBB\xBF");
  EXPECT_EQ(seen.TailStart, content.size() - 65536);
  EXPECT_EQ(seen.Tail, content.right(65536));
  EXPECT_EQ(ReadBytes(log), content + "next\r\n");
  // A log that cannot be made: nothing written, no crash.
  WriteBytes(dir.filePath("file"), "x");
  EXPECT_FALSE(Append(dir.filePath("file/some.log"), "x\n"));
}

QString Format(int aMaxBytes, const char* aFormat, ...) {
  va_list args;
  va_start(args, aFormat);
  const QString text = FormatLogText(aFormat, args, aMaxBytes);
  va_end(args);
  return text;
}

TEST(FormatLogText, FormatsWithinItsBoundAndNeverCutsACharacter) {
  EXPECT_EQ(Format(100, "%s: %d items at %p", "demux", 3, nullptr), "demux: 3 items at (nil)");
  EXPECT_EQ(Format(10, "%s", "abcdefghijklmnop"), "abcdefghij…");
  EXPECT_EQ(Format(10, "%s", "abcdefghij"), "abcdefghij");
  // "é" is two bytes, "€" three: a character the bound cuts goes whole.
  EXPECT_EQ(Format(5, "%s", "ééé"), "éé…");
  EXPECT_EQ(Format(6, "%s", "ab€€"), "ab€…");
  EXPECT_EQ(Format(8, "%s", "ab€€"), "ab€€");
  EXPECT_EQ(Format(100, "bad \xff byte"), "bad \uFFFD byte");
  EXPECT_EQ(Format(100, nullptr), "");
  // A message far over the bound comes out cut to it.
  const QByteArray huge(1 << 20, 'y');
  EXPECT_EQ(Format(1024, "%s", huge.constData()), QString(1024, u'y') + QChar(0x2026));
}

} // namespace

} // namespace od
