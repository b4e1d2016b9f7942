#include "common/ErrorLog.h"

#include "../support/Files.h"
#include "../support/Restore.h"
#include "../support/SmallDisk.h"
#include "common/Log.h"
#include "common/TextFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace od {

namespace {

// The error log's globals: a file in a temporary folder, a clock that says `now` and no pending
// messages while this lives; put back as they were when it goes.
struct TLogUnderTest {
  QTemporaryDir dir;
  QDateTime now{QDate(2013, 3, 5), QTime(14, 3, 22)};
  TRestore<QString> FLogFileName{LogFileName, dir.filePath("errors.log")};
  TRestore<std::function<QDateTime()>> FLogClock{LogClock, [this] { return now; }};
  TRestore<QStringList> FPendingMessages{PendingMessages, QStringList()};
};

class ErrorLogTest : public testing::Test, protected TLogUnderTest {
protected:
  QStringList Lines() {
    QStringList lines;
    ReadTextLines(LogFileName, lines);
    return lines;
  }
};

TEST_F(ErrorLogTest, EntriesFollowEachOtherUnderTheirDay) {
  ASSERT_TRUE(ExceptionLog.Log("MarkProject - Destroy - erro ao Escrever"));
  EXPECT_EQ(Lines(), QStringList({"[5/3/2013]", "14:03:22-Exception=Ocorreu uma exceção",
                                  "MarkProject - Destroy - erro ao Escrever"}));
  now = now.addSecs(403);
  ASSERT_TRUE(ExceptionLog.Log("MarkProject - Destroy - Erro ao liberar variáveis"));
  EXPECT_EQ(Lines(), QStringList({"[5/3/2013]", "14:03:22-Exception=Ocorreu uma exceção",
                                  "MarkProject - Destroy - erro ao Escrever",
                                  "14:10:05-Exception=Ocorreu uma exceção",
                                  "MarkProject - Destroy - Erro ao liberar variáveis"}));
  now = QDateTime(QDate(2013, 3, 11), QTime(9, 0, 0));
  ASSERT_TRUE(WriteLogEntry("T", {"a", "b"}, LogFileName, "K"));
  const QStringList lines = Lines();
  ASSERT_EQ(lines.size(), 10);
  EXPECT_EQ(lines.mid(5), QStringList({"", "[11/3/2013]", "09:00:00-K=T", "a", "b"}));
  EXPECT_EQ(ExceptionLog.FMessage, "MarkProject - Destroy - Erro ao liberar variáveis");
  // A new log is UTF-8 with a byte-order mark, its lines ended by CR LF.
  const QByteArray bytes = ReadBytes(LogFileName);
  EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF[5/3/2013]\r\n14:03:22-Exception=Ocorreu uma exce"));
  EXPECT_TRUE(bytes.endsWith("\r\n\r\n[11/3/2013]\r\n09:00:00-K=T\r\na\r\nb\r\n"));
}

// An entry goes under the file's last day line when that is today's; a day line anywhere
// else, or a date inside a message, starts no day.
TEST_F(ErrorLogTest, TheLastDayLineOfTheFileDecides) {
  struct TCase {
    const char* name;
    QByteArray before;
    QStringList after; // the lines the entry "08:00:00-K=T", "m" of 1/3/2013 adds
  };
  const TCase cases[] = {
      {"today last",
       "[11/3/2013]\r\nx\r\n\r\n[1/3/2013]\r\n07:00:00-K=T\r\n",
       {"08:00:00-K=T", "m"}},
      {"today earlier, another day last",
       "[1/3/2013]\r\nx\r\n\r\n[28/2/2013]\r\ny\r\n",
       {"", "[1/3/2013]", "08:00:00-K=T", "m"}},
      {"a date inside a message",
       "[11/3/2013]\r\n09:00:00-Exception=X\r\nsee [1/3/2013] notes\r\n",
       {"", "[1/3/2013]", "08:00:00-K=T", "m"}},
      {"an empty line already there",
       "[11/3/2013]\r\nx\r\n\r\n",
       {"[1/3/2013]", "08:00:00-K=T", "m"}},
      {"no line end at the end", "[1/3/2013]", {"08:00:00-K=T", "m"}},
      {"LF line ends", "[1/3/2013]\nx\n", {"08:00:00-K=T", "m"}},
  };
  now = QDateTime(QDate(2013, 3, 1), QTime(8, 0, 0));
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(LogFileName, c.before);
    QStringList before;
    ASSERT_TRUE(ReadTextLines(LogFileName, before));
    ASSERT_TRUE(WriteLogEntry("T", {"m"}, LogFileName, "K"));
    EXPECT_EQ(Lines(), before + c.after);
    // What was there stays byte for byte.
    EXPECT_TRUE(ReadBytes(LogFileName).startsWith(c.before));
  }
}

TEST_F(ErrorLogTest, FailedWriteKeepsMessagesPendingAndNeverThrows) {
  LogFileName = dir.filePath("no/such/folder\0x");
  QFile blocker(dir.filePath("no"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the folder would go
  blocker.close();
  LogFileName = dir.filePath("no/errors.log");
  EXPECT_FALSE(ExceptionLog.Log("first"));
  EXPECT_EQ(PendingMessages, QStringList({"first"}));
  LogFileName = dir.filePath("errors.log");
  EXPECT_TRUE(ExceptionLog.Log("second"));
  EXPECT_TRUE(PendingMessages.isEmpty());
  EXPECT_EQ(Lines().mid(1, 3),
            QStringList({"14:03:22-Exception=Ocorreu uma exceção", "first", "second"}));
}

TEST_F(ErrorLogTest, KeepsTheEncodingItFindsTheLogIn) {
  struct TCase {
    const char* name;
    TTextEncoding encoding;
  };
  const TCase cases[] = {{"Windows-1252", TTextEncoding::Cp1252},
                         {"UTF-8", TTextEncoding::Utf8Bom},
                         {"UTF-16LE", TTextEncoding::Utf16LE},
                         {"UTF-16BE", TTextEncoding::Utf16BE}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    const QString old = "[1/1/2013]\r\n10:00:00-Exception=Ocorreu uma exceção\r\n";
    WriteBytes(LogFileName, EncodeText(old, c.encoding));
    ASSERT_TRUE(ExceptionLog.Log("ç"));
    const QString added = "\r\n[5/3/2013]\r\n14:03:22-Exception=Ocorreu uma exceção\r\nç\r\n";
    // The file as a whole in its encoding, with one byte-order mark at most, at its start.
    EXPECT_EQ(ReadBytes(LogFileName), EncodeText(old + added, c.encoding));
  }
}

TEST_F(ErrorLogTest, AFullDiskKeepsTheLogAndThePendingMessages) {
  TSmallDisk disk(16384);
  OD_SKIP_WITHOUT_SMALL_DISK(disk);
  LogFileName = disk.Path("errors.log");
  ASSERT_TRUE(ExceptionLog.Log("first"));
  const QByteArray before = ReadBytes(LogFileName);
  ASSERT_TRUE(disk.Fill("filler", 3 * 4096 - 100));
  EXPECT_FALSE(ExceptionLog.Log(QString(9000, u'x')));
  EXPECT_EQ(ReadBytes(LogFileName), before); // no part of the entry stays
  EXPECT_EQ(PendingMessages, QStringList({QString(9000, u'x')}));
  QFile::remove(disk.Path("filler"));
  ASSERT_TRUE(ExceptionLog.Log("second"));
  EXPECT_TRUE(PendingMessages.isEmpty());
  EXPECT_TRUE(Lines().contains(QString(9000, u'x')));
}

TEST_F(ErrorLogTest, AFullLogIsKeptAsDotOneAndANewOneStarts) {
  TRestore<qint64> limit(LogRotateSize, 200);
  ASSERT_TRUE(ExceptionLog.Log(QString(90, u'a')));
  ASSERT_TRUE(ExceptionLog.Log("b")); // still within the limit
  const QByteArray full = ReadBytes(LogFileName);
  ASSERT_LE(full.size(), 200);
  ASSERT_TRUE(ExceptionLog.Log(QString(60, u'c'))); // would take it past the limit
  EXPECT_EQ(ReadBytes(LogFileName + ".1"), full);
  // The new log is a new file: its mark, its day line, the entry.
  EXPECT_TRUE(ReadBytes(LogFileName).startsWith("\xEF\xBB\xBF[5/3/2013]\r\n"));
  EXPECT_EQ(Lines(), QStringList({"[5/3/2013]", "14:03:22-Exception=Ocorreu uma exceção",
                                  QString(60, u'c')}));
  // The next rotation replaces the file kept before.
  const QByteArray second = ReadBytes(LogFileName);
  ASSERT_TRUE(ExceptionLog.Log(QString(150, u'd')));
  EXPECT_EQ(ReadBytes(LogFileName + ".1"), second);
  EXPECT_FALSE(QFileInfo::exists(LogFileName + ".2"));
  EXPECT_EQ(Lines().last(), QString(150, u'd'));
}

// Threads logging to "od.errors" at once: every message is one whole entry (its line right after
// its own header), none lost or doubled, also across a rotation.
TEST_F(ErrorLogTest, ConcurrentWritersLoseNoEntry) {
  constexpr int kThreads = 8;
  constexpr int kEach = 60;
  // About 60 bytes an entry: one rotation on the way, the two files holding everything.
  TRestore<qint64> limit(LogRotateSize, 20000);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([t] {
      for (int n = 0; n < kEach; ++n)
        qCCritical(lcErrorLog).noquote() << QStringLiteral("thread %1 message %2").arg(t).arg(n);
    });
  for (std::thread& thread : threads)
    thread.join();
  ASSERT_TRUE(QFileInfo::exists(LogFileName + ".1"));
  QStringList lines;
  for (const QString& name : {LogFileName + ".1", LogFileName}) {
    QStringList part;
    ASSERT_TRUE(ReadTextLines(name, part));
    EXPECT_EQ(part.value(0), "[5/3/2013]");
    lines += part.mid(1);
  }
  QSet<QString> seen;
  ASSERT_EQ(lines.size(), 2 * kThreads * kEach);
  for (qsizetype i = 0; i < lines.size(); i += 2) {
    EXPECT_EQ(lines[i], "14:03:22-Exception=Ocorreu uma exceção") << i;
    EXPECT_TRUE(lines[i + 1].startsWith("thread ")) << lines[i + 1].toStdString();
    seen.insert(lines[i + 1]);
  }
  EXPECT_EQ(seen.size(), kThreads * kEach);
  EXPECT_TRUE(PendingMessages.isEmpty());
}

TEST(ErrorLogGlobals, ATestPutsTheLogsGlobalsBack) {
  const QString name = LogFileName;
  const QDateTime time = LogClock();
  {
    TLogUnderTest test;
    ASSERT_TRUE(test.dir.isValid());
    EXPECT_NE(LogFileName, name);
    EXPECT_EQ(LogClock(), QDateTime(QDate(2013, 3, 5), QTime(14, 3, 22)));
    PendingMessages << "left over";
  }
  EXPECT_EQ(LogFileName, name);
  EXPECT_TRUE(PendingMessages.isEmpty());
  EXPECT_LE(qAbs(LogClock().secsTo(time)), 60); // the real clock again
}

} // namespace

} // namespace od
