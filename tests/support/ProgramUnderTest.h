#pragma once
// The program under test, run as a separate process, its error output (where its log
// categories write) gathered as it comes.
//
// A wait looks only at the lines the program wrote after a mark taken before the step it waits
// for, so that a line an earlier step left (the start-up manager's "closed", the first mark's
// announcement) cannot satisfy it:
//
//   const TLogMark mark = program.Mark();
//   step();
//   ASSERT_TRUE(program.WaitFor("od.playback: closed", mark)) << program.Log().toStdString();
//
// The first step is the start: a mark taken before Start() stands at the log's beginning.
// Waits run the event loop, when there is one (a bus's signals come through it), and read the
// program's output without one. The includer defines OD_PROGRAM, the program's path.

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QtCore/qtestsupport_core.h>
#include <algorithm>
#include <csignal>
#include <gtest/gtest.h>

namespace od {

// A place in the program's log: the lines it had written when the mark was taken. The default
// one stands at the log's beginning, as one taken before the start does.
struct TLogMark {
  qsizetype FAt = 0;
};

class TProgramUnderTest {
public:
  TProgramUnderTest() { FProcess.setReadChannel(QProcess::StandardError); }
  TProgramUnderTest(const TProgramUnderTest&) = delete;
  TProgramUnderTest& operator=(const TProgramUnderTest&) = delete;
  ~TProgramUnderTest() {
    if (FProcess.state() == QProcess::NotRunning) return;
    FProcess.kill();
    FProcess.waitForFinished(10000);
  }

  // Starts the program in aFolder (the test's own when empty) and waits until it runs.
  void Start(const QStringList& aArgs,
             const QProcessEnvironment& aEnv = QProcessEnvironment::systemEnvironment(),
             const QString& aFolder = QString()) {
    FProcess.setProcessEnvironment(aEnv);
    if (!aFolder.isEmpty()) FProcess.setWorkingDirectory(aFolder);
    FProcess.start(QStringLiteral(OD_PROGRAM), aArgs);
    ASSERT_TRUE(FProcess.waitForStarted(10000)) << FProcess.errorString().toStdString();
  }

  // The log as far as the program has written it now.
  TLogMark Mark() {
    Read();
    return {FLog.size()};
  }
  // Waits until a line written after aAfter holds aText; false when none did within aMs or the
  // program ended without writing one.
  bool WaitFor(const QString& aText, TLogMark aAfter, int aMs = 20000) {
    bool found = false;
    (void)QTest::qWaitFor(
        [&] {
          found = Since(aAfter).contains(aText);
          return found || FProcess.state() == QProcess::NotRunning;
        },
        aMs);
    return found || Since(aAfter).contains(aText);
  }
  // The lines written after aAfter.
  QString Since(TLogMark aAfter) {
    Read();
    return FLog.mid(std::min(aAfter.FAt, FLog.size()));
  }
  // The whole log, for the test's messages and for what must hold over the whole run.
  const QString& Log() {
    Read();
    return FLog;
  }

  bool WaitForExit(int aMs = 20000) {
    return QTest::qWaitFor(
        [&] {
          Read();
          return FProcess.state() == QProcess::NotRunning;
        },
        aMs);
  }
  // Ends the program as the desktop does at logout; its exit code, -1 when it crashed or did
  // not end.
  int Terminate(int aMs = 30000) {
    // A program that already ended has no id: kill(0) would signal this whole process group.
    if (FProcess.state() == QProcess::Running) ::kill(pid_t(FProcess.processId()), SIGTERM);
    if (!WaitForExit(aMs)) return -1;
    return ExitCode();
  }
  bool isRunning() const { return FProcess.state() == QProcess::Running; }
  // The exit code, -1 when the program crashed.
  int ExitCode() const {
    return FProcess.exitStatus() == QProcess::NormalExit ? FProcess.exitCode() : -1;
  }
  qint64 ProcessId() const { return FProcess.processId(); }
  // Sends aSignal to the program while it runs.
  void Signal(int aSignal) {
    if (FProcess.state() == QProcess::Running) ::kill(pid_t(FProcess.processId()), aSignal);
  }
  // Waits until the program catches aSignal (its handler is installed); false when it ends
  // first, or after 10 s. Polled, so that the signal can follow the very moment it is caught.
  bool WaitUntilCatching(int aSignal) {
    QElapsedTimer clock;
    clock.start();
    while (FProcess.state() == QProcess::Running && clock.elapsed() < 10000) {
      QFile status(QStringLiteral("/proc/%1/status").arg(FProcess.processId()));
      if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
          if (!line.startsWith("SigCgt:")) continue;
          if ((line.mid(7).trimmed().toULongLong(nullptr, 16) >> (aSignal - 1)) & 1) return true;
        }
      }
      QThread::usleep(200);
    }
    return false;
  }

private:
  // The log takes whole lines only, so that a mark stands between two lines and a wait sees a
  // line with all of its text (a read may end inside a line, or inside a character); the rest
  // waits for its line's end, or for the program's.
  void Read() {
    // Without an event loop nothing reads the pipe but a wait on it; this one does not block.
    const bool running = FProcess.state() == QProcess::Running;
    if (running) FProcess.waitForReadyRead(0);
    FPending += FProcess.readAllStandardError();
    const qsizetype end = running ? FPending.lastIndexOf('\n') + 1 : FPending.size();
    if (end <= 0) return;
    FLog += QString::fromUtf8(FPending.left(end));
    FPending.remove(0, end);
  }

  QProcess FProcess;
  QByteArray FPending;
  QString FLog;
};

} // namespace od
