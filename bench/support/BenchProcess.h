// What the benchmarks that time whole programs share: a program started and waited on until it
// says something on its error output, what /proc says of its memory, and its end.
#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <csignal>
#include <cstdio>

namespace od {

// A value of /proc/PID/status in MB ("VmHWM:" the peak so far, "VmRSS:" the resident memory
// now); -1 when it cannot be read.
inline double StatusMB(qint64 aPid, const char* aKey) {
  QFile status(QStringLiteral("/proc/%1/status").arg(aPid));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith(aKey))
      return line.mid(qsizetype(qstrlen(aKey))).trimmed().split(' ').first().toDouble() / 1024;
  return -1;
}

// Ends aProcess as a user's session would: a termination signal, then a kill when it lingers.
inline void EndProcess(QProcess& aProcess) {
  if (aProcess.state() == QProcess::Running) {
    ::kill(pid_t(aProcess.processId()), SIGTERM);
    if (!aProcess.waitForFinished(10000)) aProcess.kill();
  }
  aProcess.waitForFinished(10000);
}

// The time from a program's start to a line it writes, its peak memory then and, when asked
// for, its resident memory once it has settled; -1 when the line never came.
struct TSample {
  double FMs = -1;
  double FPeakMB = -1;
  double FSteadyMB = -1;
};

// Starts aProgram with aArgs in aEnv and waits, at most aTimeoutMs, for aMarker on its error
// output; then, after aSettleMs more when that is not 0, ends it. Without the marker, says so
// with the end of what it printed.
inline TSample RunUntil(const QString& aProgram, const QStringList& aArgs,
                        const QByteArray& aMarker, const QProcessEnvironment& aEnv, int aTimeoutMs,
                        int aSettleMs = 0) {
  TSample sample;
  QProcess process;
  process.setProcessEnvironment(aEnv);
  // Waits wake on the error output, where the marker comes, not on the standard output.
  process.setReadChannel(QProcess::StandardError);
  QElapsedTimer clock;
  clock.start();
  process.start(aProgram, aArgs);
  if (!process.waitForStarted(10000)) return sample;
  QByteArray err;
  for (;;) {
    // Read before the end is looked at: what a program writes just before it ends arrives
    // with the news of its end.
    err += process.readAllStandardError();
    if (err.contains(aMarker) || clock.elapsed() >= aTimeoutMs) break;
    if (!process.waitForReadyRead(20) && process.state() != QProcess::Running) {
      err += process.readAllStandardError();
      break;
    }
  }
  if (err.contains(aMarker)) {
    sample.FMs = double(clock.nsecsElapsed()) / 1e6;
    sample.FPeakMB = StatusMB(process.processId(), "VmHWM:");
    if (aSettleMs > 0) {
      process.waitForFinished(aSettleMs);
      sample.FSteadyMB = StatusMB(process.processId(), "VmRSS:");
    }
  } else {
    std::fprintf(stderr, "no \"%s\" from %s:\n%s\n", aMarker.constData(), qPrintable(aProgram),
                 err.right(2000).constData());
  }
  EndProcess(process);
  return sample;
}

} // namespace od
