#include "common/ErrorLog.h"

#include "../support/Restore.h"
#include "../support/SmallDisk.h"
#include "common/TextFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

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

TEST_F(ErrorLogTest, NewestDayAndNewestEntryFirst) {
  ASSERT_TRUE(ExceptionLog.Log("MarkProject - Destroy - erro ao Escrever"));
  EXPECT_EQ(Lines(), QStringList({"[5/3/2013]", "14:03:22-Exception=Ocorreu uma exceção",
                                  "MarkProject - Destroy - erro ao Escrever", ""}));
  now = now.addSecs(403);
  ASSERT_TRUE(ExceptionLog.Log("MarkProject - Destroy - Erro ao liberar variáveis"));
  EXPECT_EQ(Lines(), QStringList({"[5/3/2013]", "14:10:05-Exception=Ocorreu uma exceção",
                                  "MarkProject - Destroy - Erro ao liberar variáveis",
                                  "14:03:22-Exception=Ocorreu uma exceção",
                                  "MarkProject - Destroy - erro ao Escrever", ""}));
  now = QDateTime(QDate(2013, 3, 11), QTime(9, 0, 0));
  ASSERT_TRUE(WriteLogEntry("T", {"a", "b"}, LogFileName, "K"));
  const QStringList lines = Lines();
  ASSERT_EQ(lines.size(), 11);
  EXPECT_EQ(lines.mid(0, 4), QStringList({"[11/3/2013]", "09:00:00-K=T", "a", "b"}));
  EXPECT_EQ(lines[4], "[5/3/2013]");
  EXPECT_EQ(lines.mid(9), QStringList({"", ""}));
  EXPECT_EQ(ExceptionLog.FMessage, "MarkProject - Destroy - Erro ao liberar variáveis");
}

TEST_F(ErrorLogTest, GroupFoundByContainment) {
  // "[1/3/2013" is not found inside "[11/3/2013]", but a message holding it is a group line.
  QFile f(LogFileName);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("[11/3/2013]\r\n09:00:00-Exception=X\r\nsee [1/3/2013 notes\r\n\r\n");
  f.close();
  now = QDateTime(QDate(2013, 3, 1), QTime(8, 0, 0));
  ASSERT_TRUE(WriteLogEntry("T", {"m"}, LogFileName, "K"));
  EXPECT_EQ(Lines(), QStringList({"[11/3/2013]", "09:00:00-Exception=X", "see [1/3/2013 notes",
                                  "08:00:00-K=T", "m", ""}));
}

TEST_F(ErrorLogTest, GroupOnTheLastLineGetsAnEmptyLineAfterIt) {
  QFile f(LogFileName);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("[5/3/2013]");
  f.close();
  ASSERT_TRUE(WriteLogEntry("T", {}, LogFileName, "K"));
  EXPECT_EQ(Lines(), QStringList({"[5/3/2013]", "14:03:22-K=T", ""}));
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

TEST_F(ErrorLogTest, KeepsTheEncodingItReadTheLogIn) {
  QFile f(LogFileName);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("[1/1/2013]\r\n10:00:00-Exception=Ocorreu uma exce\xE7\xE3o\r\n\r\n"); // Windows-1252
  f.close();
  ASSERT_TRUE(ExceptionLog.Log("ç"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray bytes = f.readAll();
  EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
  EXPECT_TRUE(bytes.contains("exce\xE7\xE3o\r\n\xE7\r\n"));
}

TEST_F(ErrorLogTest, AFullDiskKeepsTheLogAndThePendingMessages) {
  TSmallDisk disk(16384);
  OD_SKIP_WITHOUT_SMALL_DISK(disk);
  LogFileName = disk.Path("errors.log");
  ASSERT_TRUE(ExceptionLog.Log("first"));
  const QStringList before = Lines();
  ASSERT_TRUE(disk.Fill("filler", 3 * 4096 - 100));
  EXPECT_FALSE(ExceptionLog.Log(QString(9000, u'x')));
  EXPECT_EQ(Lines(), before);
  EXPECT_EQ(PendingMessages, QStringList({QString(9000, u'x')}));
  QFile::remove(disk.Path("filler"));
  ASSERT_TRUE(ExceptionLog.Log("second"));
  EXPECT_TRUE(PendingMessages.isEmpty());
  EXPECT_TRUE(Lines().contains(QString(9000, u'x')));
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
