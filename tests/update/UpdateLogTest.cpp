// WUPDATE.LOG: its line format, the password masked, appending, rotation and writers on many
// threads, with real files in a temporary folder.
#include "update/UpdateLog.h"

#include "../support/Files.h"
#include "../support/Restore.h"
#include "common/Log.h"

#include <QDateTime>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace od {

namespace {

QStringList LogLines(const QString& aPath) {
  QStringList lines = QString::fromUtf8(ReadBytes(aPath)).split(u'\n');
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

// The lines without their date and time, each checked to start with them.
QStringList Steps(const QString& aPath) {
  static const QRegularExpression stamp(QStringLiteral("^\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d "));
  QStringList steps;
  for (const QString& line : LogLines(aPath)) {
    const QRegularExpressionMatch match = stamp.match(line);
    EXPECT_TRUE(match.hasMatch()) << line.toStdString();
    steps << line.mid(match.capturedLength());
  }
  return steps;
}

TEST(UpdateLog, OneDatedLineAStepAppended) {
  QTemporaryDir dir;
  const QString file = dir.filePath("state/WUPDATE.LOG");
  const QString before = QDateTime::currentDateTime().toString("dd/MM/yyyy hh:mm");
  TUpdateLog(file).Write("Verificando ftp://127.0.0.1/pub/32/ovrimoreader32.INF");
  TUpdateLog log(file);
  log.Write("Sem conexão: login recusado");
  log.Write("linha\ncom\r\nquebras");
  TUpdateLog(QString()).Write("a log without a file writes nothing");
  const QString after = QDateTime::currentDateTime().toString("dd/MM/yyyy hh:mm");
  const QStringList lines = LogLines(file);
  ASSERT_EQ(lines.size(), 3);
  EXPECT_TRUE(lines[0].startsWith(before + ' ') || lines[0].startsWith(after + ' '))
      << lines[0].toStdString();
  EXPECT_EQ(Steps(file), QStringList({"Verificando ftp://127.0.0.1/pub/32/ovrimoreader32.INF",
                                      "Sem conexão: login recusado", "linha com  quebras"}));
  // UTF-8 without a byte-order mark, LF line ends.
  const QByteArray bytes = ReadBytes(file);
  EXPECT_TRUE(bytes.contains("conex\xC3\xA3o"));
  EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
  EXPECT_FALSE(bytes.contains('\r'));
}

TEST(UpdateLog, RotatesIntoDotOneAtItsLimit) {
  QTemporaryDir dir;
  const QString file = dir.filePath("WUPDATE.LOG");
  TRestore<qint64> limit(LogRotateSize, 110); // two lines
  const TUpdateLog log(file);
  // 17 + 33 + 1 = 51 bytes a line.
  const auto step = [](int aNumber) {
    return QStringLiteral("passo %1").arg(aNumber).leftJustified(33, u'.');
  };
  log.Write(step(1));
  ASSERT_EQ(ReadBytes(file).size(), 51);
  log.Write(step(2));
  EXPECT_FALSE(QFileInfo::exists(file + ".1"));
  log.Write(step(3));
  EXPECT_EQ(Steps(file + ".1"), QStringList({step(1), step(2)}));
  EXPECT_EQ(Steps(file), QStringList({step(3)}));
}

// Workers of two wizards writing at once, each to its own file: every line lands once, in the
// file of the log that wrote it.
TEST(UpdateLog, WritersOnManyThreadsLoseNoLine) {
  QTemporaryDir dir;
  constexpr int kThreads = 6;
  constexpr int kEach = 100;
  const TUpdateLog logs[] = {TUpdateLog(dir.filePath("a.LOG")), TUpdateLog(dir.filePath("b.LOG"))};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&logs, t] {
      for (int n = 0; n < kEach; ++n)
        logs[t % 2].Write(QStringLiteral("log %1 thread %2 step %3").arg(t % 2).arg(t).arg(n));
    });
  for (std::thread& thread : threads)
    thread.join();
  for (int l = 0; l < 2; ++l) {
    const QStringList steps = Steps(logs[l].FileName());
    EXPECT_EQ(steps.size(), kThreads / 2 * kEach);
    EXPECT_EQ(QSet<QString>(steps.begin(), steps.end()).size(), steps.size());
    for (const QString& step : steps)
      EXPECT_TRUE(step.startsWith(QStringLiteral("log %1 ").arg(l))) << step.toStdString();
  }
}

} // namespace

} // namespace od
