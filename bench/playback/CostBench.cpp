// cost_bench [runs] [MEDIA]: the processor time the program takes while a lesson plays and while
// it stands paused at a point note, against a bare libvlc program playing and pausing the same
// file with libvlc's own output in a window of its own. Both draw the video: run it under an X
// server with a window manager, e.g.
//
//   xvfb-run -a -s '-screen 0 1920x1200x24' sh -c 'openbox & sleep 1;
//   build/bench/playback/cost_bench 5'
//
// Without MEDIA it makes a 1080p, 30 fps video with ffmpeg. OD_COST_PROGRAM names another build
// of the program to measure in place of this one (an older one, to compare).
//
// Each run starts the program on a project whose one mark covers the media and whose point
// note at 8 s pauses it, with settings of its own: the viewer at the top left of the screen with
// a video area of 1280x720 (at 96 dpi, the controls below the video take 68 pixels); the bare
// program draws into a 1280x720 window. The two alternate, one run each in turn. Playing is
// measured from 2 s to 6 s, paused for 10 s from a second after the pause; the resident memory
// is read at the end of the playing stretch. The processor figures are a core's percentage (user
// and system time of every thread of the process, from /proc), of the program and, over the
// same stretch, of the X server (which the program's and libvlc's pictures go through), min /
// median / max over the runs. The program runs in the
// benchmark's own home and on a session bus of its own, so it neither registers itself as the
// user's program for projects nor hands its lesson to a player the user is running.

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
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

using namespace od;

namespace {

constexpr int kNoteMs = 8000;
constexpr int kPlayingFromMs = 2000;
constexpr int kPlayingMs = 4000;
constexpr int kPausedMs = 10000;
// The video area, of the viewer and of the bare program's window.
constexpr int kVideoWidth = 1280;
constexpr int kVideoHeight = 720;
// What the viewer's controls below the video take, at 96 dpi with Debian's default fonts.
constexpr int kControlsHeight = 68;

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

// The share of one core that processes aPid and aOther (the X server; 0 for none) used over the
// next aMs milliseconds, in percent.
struct TCpu {
  double FProcess = 0;
  double FOther = -1;
};
TCpu CpuPercent(qint64 aPid, qint64 aOther, int aMs) {
  const double before = CpuSeconds(aPid);
  const double otherBefore = aOther > 0 ? CpuSeconds(aOther) : -1;
  QElapsedTimer clock;
  clock.start();
  QThread::msleep(aMs);
  const double after = CpuSeconds(aPid);
  const double otherAfter = aOther > 0 ? CpuSeconds(aOther) : -1;
  const double seconds = double(clock.nsecsElapsed()) / 1e9;
  TCpu cpu;
  cpu.FProcess = 100.0 * (after - before) / seconds;
  if (otherBefore >= 0 && otherAfter >= 0)
    cpu.FOther = 100.0 * (otherAfter - otherBefore) / seconds;
  return cpu;
}

// The process of the X server that DISPLAY names on this machine (":1", ":1.0"), from the
// credentials of its socket; 0 when it cannot be told.
qint64 XServerPid() {
  const QByteArray display = qgetenv("DISPLAY");
  if (!display.startsWith(':')) return 0;
  const QByteArray number = display.mid(1).split('.').first();
  const QByteArray path = "/tmp/.X11-unix/X" + number;
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  if (fd < 0) return 0;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  qstrncpy(address.sun_path, path.constData(), sizeof address.sun_path);
  qint64 pid = 0;
  ucred credentials{};
  socklen_t length = sizeof credentials;
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0)
    pid = credentials.pid;
  ::close(fd);
  return pid;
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
  std::vector<double> FPlaying, FPlayingX, FPaused, FPausedX, FMemory;
  // What the program said of the video it drew (its first run).
  QByteArray FVideo;
};

// One run of aProgram aArgs in aEnv: playing once aPlaying is heard, paused once aPaused is.
void Run(const QString& aProgram, const QStringList& aArgs, const QProcessEnvironment& aEnv,
         const QByteArray& aPlaying, const QByteArray& aPaused, TFigures& aFigures) {
  const qint64 server = XServerPid();
  QProcess process;
  QProcessEnvironment env = aEnv;
  env.insert("QT_LOGGING_RULES", "od.playback.debug=true");
  process.setProcessEnvironment(env);
  process.start(aProgram, aArgs);
  QByteArray log;
  if (!process.waitForStarted(10000) || !WaitFor(process, log, aPlaying, 30000)) {
    std::fprintf(stderr, "%s did not start playing:\n%s\n", qPrintable(aProgram), log.constData());
  } else {
    QThread::msleep(kPlayingFromMs);
    const TCpu playing = CpuPercent(process.processId(), server, kPlayingMs);
    aFigures.FPlaying.push_back(playing.FProcess);
    if (playing.FOther >= 0) aFigures.FPlayingX.push_back(playing.FOther);
    aFigures.FMemory.push_back(StatusMB(process.processId(), "VmRSS:"));
    if (!WaitFor(process, log, aPaused, 30000)) {
      std::fprintf(stderr, "%s did not pause:\n%s\n", qPrintable(aProgram), log.constData());
    } else {
      QThread::msleep(1000);
      const TCpu paused = CpuPercent(process.processId(), server, kPausedMs);
      aFigures.FPaused.push_back(paused.FProcess);
      if (paused.FOther >= 0) aFigures.FPausedX.push_back(paused.FOther);
    }
  }
  EndProcess(process);
  log += process.readAllStandardError();
  if (aFigures.FVideo.isEmpty())
    for (const QByteArray& line : log.split('\n'))
      if (line.startsWith("od.playback: video ")) aFigures.FVideo = line;
}

// The program's own settings for one run: the viewer's place (its video area kVideoWidth x
// kVideoHeight), and fresh folders for what it remembers (a lesson left at its note would offer
// to go on, and that bar would take from the video area), alone on no session bus.
QProcessEnvironment ProgramEnvironment(const QTemporaryDir& aHome) {
  const QString config = aHome.filePath("config/ovrimo-dezire");
  QDir().mkpath(config);
  QFile position(config + "/ViewerPos.ini");
  if (position.open(QIODevice::WriteOnly))
    position.write(QStringLiteral("[Posicao]\nTop=0\nLeft=0\nWidth=%1\nHeight=%2\n")
                       .arg(kVideoWidth)
                       .arg(kVideoHeight + kControlsHeight)
                       .toUtf8());
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("XDG_CONFIG_HOME", aHome.filePath("config"));
  for (const char* folder : {"state", "data", "cache"})
    env.insert(QStringLiteral("XDG_%1_HOME").arg(QString::fromLatin1(folder).toUpper()),
               aHome.filePath(QString::fromLatin1(folder)));
  env.remove("DBUS_SESSION_BUS_ADDRESS");
  return env;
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
    const QTemporaryDir home;
    Run(qEnvironmentVariable("OD_COST_PROGRAM", QStringLiteral(OD_PROGRAM)), {project},
        ProgramEnvironment(home), "od.playback: mark index=0", "od.playback: pause at=", program);
    Run(OD_COST_BARE_VLC,
        {media, QString::number(kNoteMs), QString::number(kVideoWidth),
         QString::number(kVideoHeight)},
        QProcessEnvironment::systemEnvironment(), "playing", "paused", bare);
  }
  std::printf("%s\n", program.FVideo.isEmpty() ? "(the program said nothing of its video)"
                                               : program.FVideo.constData());
  std::printf("processor time, %% of one core (min / median / max over %d runs)\n", runs);
  PrintMinMedianMax("program, playing", program.FPlaying, "%", 34);
  PrintMinMedianMax("  X server meanwhile", program.FPlayingX, "%", 34);
  PrintMinMedianMax("bare libvlc, playing", bare.FPlaying, "%", 34);
  PrintMinMedianMax("  X server meanwhile", bare.FPlayingX, "%", 34);
  PrintMinMedianMax("program, paused at a note", program.FPaused, "%", 34);
  PrintMinMedianMax("  X server meanwhile", program.FPausedX, "%", 34);
  PrintMinMedianMax("bare libvlc, paused", bare.FPaused, "%", 34);
  PrintMinMedianMax("  X server meanwhile", bare.FPausedX, "%", 34);
  std::printf("resident memory while playing, MB (min / median / max)\n");
  PrintMinMedianMax("program", program.FMemory, "MB", 34);
  PrintMinMedianMax("bare libvlc", bare.FMemory, "MB", 34);
  return 0;
}
