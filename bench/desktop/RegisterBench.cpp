// The cost of the file-type registration that the main window runs at every start: the first
// time (files written, the desktop's tools run and waited for) and every later start, when
// everything is in place and nothing may be written or started. The user folders are the
// benchmark's own (PrivateHome.h).
//
//   register_bench [runs]     (default 200 later starts)
#include "../../tests/support/PrivateHome.h"
#include "app/FileAssociation.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace od;

int main(int argc, char** argv) {
  // The user's settings, resume points, recent list and file-type registration stay as they
  // were: this run and every program it starts keep theirs in a home of its own.
  const TPrivateHome home;
  if (!home.isValid()) return 1;
  QCoreApplication app(argc, argv);
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
  qputenv("XDG_CURRENT_DESKTOP", "X-Generic");
  const QString program = QCoreApplication::applicationFilePath();

  QElapsedTimer timer;
  timer.start();
  const TFileTypeRegistration first = RegisterFileTypeFor(program, TToolRun::trWait);
  const double firstMs = timer.nsecsElapsed() / 1e6;
  std::printf("first registration: %.1f ms, %lld files written, tools: %s\n", firstMs,
              static_cast<long long>(first.FWritten.size()),
              qPrintable(first.FTools.join(QStringLiteral(", "))));

  std::vector<double> times;
  int toolsStarted = 0;
  for (int i = 0; i < runs; ++i) {
    timer.restart();
    const TFileTypeRegistration again = RegisterFileTypeFor(program, TToolRun::trBackground);
    times.push_back(timer.nsecsElapsed() / 1e3);
    toolsStarted += int(again.FTools.size() + again.FWritten.size());
  }
  // A program calls it once per start, so the first call after the registration counts most.
  std::printf("first start with nothing to do: %.0f us\n", times.front());
  std::sort(times.begin(), times.end());
  std::printf("| later start, nothing to do | runs | min us | median us | max us | written or "
              "started |\n|---|---|---|---|---|---|\n");
  std::printf("| RegisterFileTypeFor | %d | %.0f | %.0f | %.0f | %d |\n", runs, times.front(),
              times[times.size() / 2], times.back(), toolsStarted);
  return toolsStarted == 0 ? 0 : 2;
}
