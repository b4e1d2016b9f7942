// Closing while a project is read. Writes projects of 20, 40 and 60 MB (marks of long texts)
// beside the demo's video, starts the program with each, and sends SIGTERM as the project's
// working copy appears (the copy being written) and 300 ms later (the script being read); times
// the signal to the program's exit, and says whether it ended with status 0 and left nothing
// beside the project. Prints min / median / max
// over N runs. The goal: the program ends within a few hundred milliseconds, however large the
// project, instead of reading it to its end first.
//
//   close_bench [runs] [program]
//
// program defaults to the build tree's; another build's program may be named to compare.
// Offscreen and on a private session bus, as startup_bench runs.

#include "../../tests/support/PrivateHome.h"
#include "../../tests/support/ProjectBuilder.h"
#include "../support/BenchProcess.h"
#include "../support/BenchSupport.h"
#include "../support/ProgramEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <vector>

using namespace od;

int main(int argc, char** argv) {
  // The user's settings and registration stay as they were: this run and every program it
  // starts keep theirs in a home of its own.
  const TPrivateHome home;
  if (!home.isValid()) return 1;
  QCoreApplication app(argc, argv);
  const int runs = argc > 1 ? qMax(1, atoi(argv[1])) : 5;
  const QString program =
      argc > 2 && *argv[2] ? QString::fromLocal8Bit(argv[2]) : QStringLiteral(OD_PROGRAM);

  QTemporaryDir folder;
  if (!folder.isValid()) return 1;
  if (!QFile::copy(QStringLiteral(OD_SOURCE_DIR "/demo/Aula 1.mp4"),
                   folder.filePath(QStringLiteral("Grande.mp4"))))
    return 1;
  TPrivateBus bus;
  const QProcessEnvironment env = ProgramEnvironment(bus);

  std::printf("%s, %d runs: min / median / max\n", qPrintable(program), runs);
  for (const int megabytes : {20, 40, 60})
    for (const int delayMs : {0, 300}) {
      const QString project = WriteProject(folder.filePath(QStringLiteral("Grande@Aula.mmrk")),
                                           LargeProject(megabytes));
      const QStringList before = QDir(folder.path()).entryList(QDir::Files, QDir::Name);
      std::vector<double> ends;
      int clean = 0;
      for (int i = 0; i < runs; ++i) {
        QProcess process;
        process.setProcessEnvironment(env);
        process.start(program, {project});
        if (!process.waitForStarted(10000)) return 1;
        QElapsedTimer clock;
        clock.start();
        while (!QFile::exists(project + QStringLiteral(".jv001")) && clock.elapsed() < 60000 &&
               process.state() == QProcess::Running)
          QThread::usleep(200);
        QThread::msleep(delayMs);
        const qint64 signalled = NowNs();
        ::kill(pid_t(process.processId()), SIGTERM);
        if (!process.waitForFinished(120000)) {
          process.kill();
          process.waitForFinished(10000);
          continue;
        }
        ends.push_back(double(NowNs() - signalled) / 1e6);
        if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0 &&
            QDir(folder.path()).entryList(QDir::Files, QDir::Name) == before)
          ++clean;
      }
      const QByteArray what = QByteArray::number(megabytes) + " MB, copy +" +
                              QByteArray::number(delayMs) + " ms: SIGTERM to exit";
      PrintMinMedianMax(what.constData(), ends, "ms", 40);
      std::printf("%-40s %d of %d\n", "  ended with 0, nothing left", clean, runs);
      std::fflush(stdout);
    }
  return 0;
}
