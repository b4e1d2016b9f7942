// cost_bench [runs] [MEDIA]: the processor time the program takes while a lesson plays and while
// it stands paused at a point note, against a bare libvlc program playing and pausing the same
// file with libvlc's own window. Both draw the video: run it under an X server (xvfb-run -a
// with a window manager, or a desktop). Without MEDIA it makes a 1080p, 30 fps video with
// ffmpeg.
//
// Each run starts the program on a project whose one mark covers the media and whose point
// note at 8 s pauses it; the bare program draws into a window about the viewer's video area.
// Playing is measured from 2 s to 6 s, paused for 10 s from a second after
// the pause; the resident memory is read at the end of the playing stretch. The processor
// figures are a core's percentage (user and system time of every thread of the
// process, from /proc), min / median / max over the runs. The program runs in the benchmark's
// own home and on a session bus of its own, so it neither registers itself as the user's
// program for projects nor hands its lesson to a player the user is running.

#include "../../tests/support/PrivateBus.h"
#include "../../tests/support/PrivateHome.h"
#include "../../tests/support/ProjectBuilder.h"
#include "../support/BenchProcess.h"
#include "../support/BenchSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <unistd.h>
#include <vector>

using namespace od;

namespace {

constexpr int kNoteMs = 8000;
constexpr int kPlayingFromMs = 2000;
constexpr int kPlayingMs = 4000;
constexpr int kPausedMs = 10000;
// The bare program's window: about the video area of the viewer in its first place on a
// 1920x1200 screen at 96 dpi.
constexpr int kBareWidth = 640;
constexpr int kBareHeight = 360;

// User and system time of process aPid so far, in seconds.
double CpuSeconds(qint64 aPid) {
  QFile stat(QStringLiteral("/proc/%1/stat").arg(aPid));
  if (!stat.open(QIODevice::ReadOnly)) return -1;
  const QByteArray line = stat.readAll();
  // The fields after the command's closing parenthesis; utime and stime are the 14th and 15th.
  const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
  const double ticks = fields.value(11).toDouble() + fields.value(12).toDouble();
  return ticks / double(sysconf(_SC_CLK_TCK));
}

// The share of one core process aPid used over the next aMs milliseconds, in percent.
double CpuPercent(qint64 aPid, int aMs) {
  const double before = CpuSeconds(aPid);
  QElapsedTimer clock;
  clock.start();
  QThread::msleep(aMs);
  const double after = CpuSeconds(aPid);
  return 100.0 * (after - before) / (double(clock.nsecsElapsed()) / 1e9);
}

// Waits until the error output of aProcess holds aText; false after aMs.
bool WaitFor(QProcess& aProcess, QByteArray& aLog, const QByteArray& aText, int aMs) {
  QElapsedTimer clock;
  clock.start();
  while (!aLog.contains(aText) && clock.elapsed() < aMs) {
    aProcess.waitForReadyRead(50);
    aLog += aProcess.readAllStandardError();
  }
  return aLog.contains(aText);
}

struct TFigures {
  std::vector<double> FPlaying, FPaused, FMemory;
};

// One run of aProgram aArgs: playing once aPlaying is heard, paused once aPaused is.
void Run(const QString& aProgram, const QStringList& aArgs, const QByteArray& aPlaying,
         const QByteArray& aPaused, TFigures& aFigures) {
  QProcess process;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_LOGGING_RULES", "od.playback.debug=true");
  process.setProcessEnvironment(env);
  process.start(aProgram, aArgs);
  QByteArray log;
  if (!process.waitForStarted(10000) || !WaitFor(process, log, aPlaying, 30000)) {
    std::fprintf(stderr, "%s did not start playing:\n%s\n", qPrintable(aProgram), log.constData());
  } else {
    QThread::msleep(kPlayingFromMs);
    aFigures.FPlaying.push_back(CpuPercent(process.processId(), kPlayingMs));
    aFigures.FMemory.push_back(StatusMB(process.processId(), "VmRSS:"));
    if (!WaitFor(process, log, aPaused, 30000)) {
      std::fprintf(stderr, "%s did not pause:\n%s\n", qPrintable(aProgram), log.constData());
    } else {
      QThread::msleep(1000);
      aFigures.FPaused.push_back(CpuPercent(process.processId(), kPausedMs));
    }
  }
  EndProcess(process);
}

} // namespace

int main(int argc, char** argv) {
  // The user's settings, resume points, recent list and file-type registration stay as they
  // were: this run and every program it starts keep theirs in a home of its own.
  const TPrivateHome home;
  if (!home.isValid()) return 1;
  QCoreApplication app(argc, argv);
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  if (qEnvironmentVariableIsEmpty("DISPLAY")) {
    std::fputs("cost_bench measures the video drawn on an X server: run it under xvfb-run -a "
               "(with a window manager) or on a desktop.\n",
               stderr);
    return 2;
  }
  // On a session bus of its own (or none), as startup_bench: the program never hands its lesson
  // over to a player the user is running.
  const TPrivateBus bus;
  if (bus.isRunning())
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus.Address().toUtf8());
  else
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
  QTemporaryDir dir;
  QString media = argc > 2 ? QString::fromLocal8Bit(argv[2]) : dir.filePath("Aula.mp4");
  if (argc <= 2) {
    std::fputs("making a 1080p, 30 fps, 20 s video with ffmpeg...\n", stderr);
    const int made = QProcess::execute("ffmpeg", {"-v",       "error",
                                                  "-f",       "lavfi",
                                                  "-i",       "testsrc2=size=1920x1080:rate=30",
                                                  "-f",       "lavfi",
                                                  "-i",       "sine=frequency=440",
                                                  "-t",       "20",
                                                  "-c:v",     "libx264",
                                                  "-preset",  "ultrafast",
                                                  "-pix_fmt", "yuv420p",
                                                  "-c:a",     "aac",
                                                  media});
    if (made != 0) {
      std::fputs("ffmpeg could not make the video (Debian: ffmpeg); give a MEDIA file.\n", stderr);
      return 2;
    }
  } else if (!QFile::copy(media, dir.filePath("Aula" + media.mid(media.lastIndexOf('.'))))) {
    std::fputs("the media cannot be copied\n", stderr);
    return 2;
  } else {
    media = dir.filePath("Aula" + media.mid(media.lastIndexOf('.')));
  }
  TProjectSpec spec;
  spec.ext = QFileInfo(media).suffix();
  spec.marks = {{"Aula", 0, 20000}};
  spec.groups = {PlayList({"Aula"})};
  spec.notes = {{"Pausa", kNoteMs, kNoteMs + 500}};
  const QString project = WriteProject(dir.filePath("Aula@Custo.mmrk"), spec);

  TFigures program, bare;
  for (int i = 0; i < runs; ++i) {
    Run(OD_PROGRAM, {project}, "od.playback: mark index=0", "od.playback: pause at=", program);
    Run(OD_COST_BARE_VLC,
        {media, QString::number(kNoteMs), QString::number(kBareWidth),
         QString::number(kBareHeight)},
        "playing", "paused", bare);
  }
  std::printf("processor time, %% of one core (min / median / max over %d runs)\n", runs);
  PrintMinMedianMax("program, playing", program.FPlaying, "%", 28);
  PrintMinMedianMax("bare libvlc, playing", bare.FPlaying, "%", 28);
  PrintMinMedianMax("program, paused at a note", program.FPaused, "%", 28);
  PrintMinMedianMax("bare libvlc, paused", bare.FPaused, "%", 28);
  std::printf("resident memory while playing, MB (min / median / max)\n");
  PrintMinMedianMax("program", program.FMemory, "MB", 28);
  PrintMinMedianMax("bare libvlc", bare.FMemory, "MB", 28);
  return 0;
}
