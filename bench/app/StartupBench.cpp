// Start-up benchmark. Runs the program as a user starts it and times, from the process start:
//   - with no argument, until the main window is first on the screen ("od.startup: shown");
//   - with the demo project (copied to a temporary folder), until the first play time of its
//     video ("od.startup: picture");
//   - a bare libvlc program (startup_bare_vlc) playing the same video, until its first play
//     time, as the reference;
// and the peak memory of each (VmHWM, read just before the process is told to end). The program
// runs twice over: from the build tree, with the web view plug-in beside it, and as a copy in a
// folder without the plug-in (its language files linked in), as on a system where the plug-in's
// package is not installed. Prints min / median / max over N runs.
//
//   startup_bench [runs]
//
// The program runs on the Qt platform of the environment (QT_QPA_PLATFORM), offscreen when none
// is set; libvlc then uses its dummy outputs, as the reference does. It runs on a session bus of
// the benchmark's own (dbus-daemon), as on a desktop, so that it never hands over to a program
// the user is running; without dbus-daemon, on none.

#include "../../tests/support/Demo.h"
#include "../../tests/support/PrivateHome.h"
#include "../support/BenchProcess.h"
#include "../support/BenchSupport.h"
#include "../support/ProgramEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace od {

namespace {

// How long a start may take before it counts as failed.
constexpr int kTimeoutMs = 30000;

void Print(const char* aWhat, std::vector<double> aValues, const char* aUnit) {
  aValues.erase(std::remove(aValues.begin(), aValues.end(), -1.0), aValues.end());
  PrintMinMedianMax(aWhat, std::move(aValues), aUnit, 56);
}

void Report(const QByteArray& aTime, const QByteArray& aPeak,
            const std::vector<TSample>& aSamples) {
  std::vector<double> ms, mb;
  for (const TSample& s : aSamples) {
    ms.push_back(s.FMs);
    mb.push_back(s.FPeakMB);
  }
  Print(aTime.constData(), ms, "ms");
  Print(aPeak.constData(), mb, "MB");
}

} // namespace

} // namespace od

using namespace od;

int main(int argc, char** argv) {
  // The user's settings, resume points, recent list and file-type registration stay as they
  // were: this run and every program it starts keep theirs in a home of its own.
  const TPrivateHome home;
  if (!home.isValid()) return 1;
  QCoreApplication app(argc, argv);
  const int runs = argc > 1 ? qMax(1, atoi(argv[1])) : 7;

  QTemporaryDir folder;
  if (!folder.isValid()) return 1;
  if (!CopyDemo(folder.path())) return 1;
  const QString project = folder.filePath("Aula 1@Resumo.mmrk");
  const QString media = folder.filePath("Aula 1.mp4");

  TPrivateBus bus;
  const QProcessEnvironment env = ProgramEnvironment(bus);

  // The program without the web view plug-in beside it.
  QTemporaryDir withoutPlugin;
  if (!withoutPlugin.isValid()) return 1;
  const QString alone = withoutPlugin.filePath("ovrimo-dezire");
  const QString langs = QFileInfo(OD_PROGRAM).dir().filePath("Langs");
  if (!QFile::copy(OD_PROGRAM, alone) || !QFile::link(langs, withoutPlugin.filePath("Langs")))
    return 1;
  const bool plugin = QFileInfo::exists(
      QFileInfo(OD_PROGRAM).dir().filePath(QStringLiteral("ovrimo-dezire-webview.so")));

  struct TProgram {
    QString FPath;
    const char* FName;
    std::vector<TSample> FShown = {}, FPicture = {};
  };
  TProgram programs[] = {{OD_PROGRAM, plugin ? "with web view" : "build tree (no web view built)"},
                         {alone, "without web view"}};
  std::vector<TSample> bare;
  // One run of each first, not counted: the disk cache is warm for all.
  for (TProgram& program : programs)
    RunUntil(program.FPath, {}, "od.startup: shown", env, kTimeoutMs);
  RunUntil(OD_BARE_VLC, {media}, "picture", env, kTimeoutMs);
  for (int i = 0; i < runs; ++i) {
    for (TProgram& program : programs) {
      program.FShown.push_back(RunUntil(program.FPath, {}, "od.startup: shown", env, kTimeoutMs));
      program.FPicture.push_back(
          RunUntil(program.FPath, {project}, "od.startup: picture", env, kTimeoutMs));
    }
    bare.push_back(RunUntil(OD_BARE_VLC, {media}, "picture", env, kTimeoutMs));
  }
  std::printf("platform %s, session bus %s, %d runs: min / median / max\n",
              qPrintable(env.value("QT_QPA_PLATFORM")), bus.isRunning() ? "private" : "none", runs);
  for (TProgram& program : programs) {
    const QByteArray name = program.FName;
    Report("no argument, " + name + ": window shown", "no argument, " + name + ": peak memory",
           program.FShown);
    Report("demo project, " + name + ": first picture", "demo project, " + name + ": peak memory",
           program.FPicture);
  }
  Report("bare libvlc: first picture", "bare libvlc: peak memory", bare);
  return 0;
}
