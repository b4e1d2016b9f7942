// Memory kept per opening. Runs the program with its main window only, then opens the demo
// project (copied to a temporary folder) again and again over the session bus, as a file
// manager or a second start hands a project over (org.freedesktop.Application.Open): each
// opening afresh, in a manager of its own, the one before closed. After each, as the new
// presentation shows (the one before gone, the new media just started), it reads the program's
// resident memory (VmRSS). Prints it after the first opening, at 10, 50, 100, 300 and every 300
// after, and once the last has played for a few seconds (its decoder's memory in use); then the
// growth per opening from the 10th on (the first openings fill what stays: libvlc's plug-ins,
// fonts, the style's pictures).
//
//   open_bench [openings]    (300 when not given)
//
// The program runs on the Qt platform of the environment (QT_QPA_PLATFORM), offscreen when none
// is set (libvlc's dummy outputs); under an X server (QT_QPA_PLATFORM=xcb, e.g. in xvfb-run -a)
// with its video output. It runs on a session bus of the benchmark's own (dbus-daemon is
// needed), in a home of its own (PrivateHome.h), removed at the end. MALLOC_ARENA_MAX in the
// environment reaches the program.

#include "../../tests/support/Demo.h"
#include "../../tests/support/PrivateHome.h"
#include "../support/BenchProcess.h"
#include "../support/BenchSupport.h"
#include "../support/ProgramEnvironment.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>
#include <QVariantMap>
#include <cstdio>
#include <cstdlib>

using namespace od;

namespace {

// How long the start, one opening and the bus's answer may take before the run counts as
// failed (ms); how long the last opening plays before the memory is read again.
constexpr int kStartMs = 30000;
constexpr int kOpeningMs = 20000;
constexpr int kSettleMs = 3000;
const QByteArray kShown = "od.playback: show entry=0 play=1";

bool Milestone(int aOpening, int aLast) {
  return aOpening == 1 || aOpening == 10 || aOpening == 50 || aOpening == 100 ||
         aOpening % 300 == 0 || aOpening == aLast;
}

} // namespace

int main(int argc, char** argv) {
  // The user's settings, resume points and recent list stay as they were: this run and the
  // program it starts keep theirs in a home of its own.
  const TPrivateHome home;
  if (!home.isValid()) return 1;
  QCoreApplication app(argc, argv);
  const int openings = argc > 1 ? qMax(1, std::atoi(argv[1])) : 300;

  QTemporaryDir folder;
  if (!folder.isValid() || !CopyDemo(folder.path())) return 1;
  const QString uri =
      QUrl::fromLocalFile(folder.filePath("Aula 1@Resumo.mmrk")).toString(QUrl::FullyEncoded);

  TPrivateBus bus;
  if (!bus.isRunning()) {
    std::fprintf(stderr, "open_bench needs a session bus of its own: dbus-daemon did not start\n");
    return 1;
  }
  QProcessEnvironment env = ProgramEnvironment(bus);
  env.insert("QT_LOGGING_RULES", "od.startup.debug=true;od.playback.debug=true");
  QDBusConnection connection = QDBusConnection::connectToBus(bus.Address(), "open_bench");

  QProcess program;
  program.setProcessEnvironment(env);
  program.setProcessChannelMode(QProcess::SeparateChannels);
  program.setStandardOutputFile(QProcess::nullDevice());
  // The error output's lines not yet ended, how many presentations have shown, and whether the
  // main window has.
  QByteArray err;
  qsizetype shown = 0;
  bool started = false;
  const auto read = [&] {
    program.waitForReadyRead(0);
    err += program.readAllStandardError();
    for (qsizetype at; (at = err.indexOf('\n')) >= 0; err.remove(0, at + 1)) {
      const QByteArray line = err.left(at);
      if (line.contains(kShown)) ++shown;
      if (line.contains("od.startup: shown")) started = true;
    }
  };
  program.start(QStringLiteral(OD_PROGRAM), {});
  if (!program.waitForStarted(10000)) return 1;
  const qint64 pid = program.processId();
  const auto running = [&] { return program.state() == QProcess::Running; };
  const QString name = QStringLiteral(OD_APP_ID);
  if (!WaitUntil(
          [&] {
            read();
            return (started && connection.interface()->isServiceRegistered(name).value()) ||
                   !running();
          },
          kStartMs) ||
      !running()) {
    std::fprintf(stderr, "the program did not start:\n%s\n", err.right(2000).constData());
    EndProcess(program);
    return 1;
  }

  std::printf("platform %s, session bus private, %d openings of the demo over the bus\n",
              qPrintable(env.value("QT_QPA_PLATFORM")), openings);
  std::printf("%-28s %10.1f MB\n", "before the first opening", StatusMB(pid, "VmRSS:"));
  double at10 = -1;
  double last = -1;
  for (int i = 1; i <= openings; ++i) {
    const qsizetype before = shown;
    QDBusMessage call = QDBusMessage::createMethodCall(
        name, QStringLiteral("/org/ovrimo/OvrimoDezire"),
        QStringLiteral("org.freedesktop.Application"), QStringLiteral("Open"));
    call.setArguments({QStringList{uri}, QVariantMap()});
    const QDBusMessage reply = connection.call(call, QDBus::Block, kOpeningMs);
    const bool opened =
        reply.type() == QDBusMessage::ReplyMessage && WaitUntil(
                                                          [&] {
                                                            read();
                                                            return shown > before || !running();
                                                          },
                                                          kOpeningMs);
    if (!opened || !running()) {
      std::fprintf(stderr, "opening %d did not show: %s\n%s\n", i, qPrintable(reply.errorMessage()),
                   err.right(2000).constData());
      EndProcess(program);
      return 1;
    }
    last = StatusMB(pid, "VmRSS:");
    if (i == 10) at10 = last;
    if (Milestone(i, openings)) std::printf("after opening %-14d %10.1f MB\n", i, last);
  }
  WaitUntil(
      [&] {
        read();
        return !running();
      },
      kSettleMs);
  const double settled = StatusMB(pid, "VmRSS:");
  std::printf("%-28s %10.1f MB\n", "the last one played 3 s", settled);
  // Both read as a presentation has just shown.
  if (openings > 10 && at10 > 0)
    std::printf("growth from the 10th on      %10.1f KB per opening\n",
                (last - at10) * 1024 / (openings - 10));
  EndProcess(program);
  if (program.exitStatus() != QProcess::NormalExit || program.exitCode() != 0) {
    std::fprintf(stderr, "the program ended badly (exit %d)\n", program.exitCode());
    return 1;
  }
  return 0;
}
