// Big projects benchmark. Writes projects of many marks (all in the default group, so that the
// play list, the panel's list and the track bar's spans hold them all) or many point notes
// beside the demo's video, and times:
//   - the program started with each project, from the process start to the first play time of
//     the video ("od.startup: picture"), its peak memory then (VmHWM), and its steady memory:
//     what stays resident (VmRSS) three seconds later, once the presentation has settled;
//   - `mmrk show` reading the same file, from start to exit, and its peak memory (through
//     /usr/bin/time), as the reference: what reading the project costs without the windows.
// Prints min / median / max over N runs. The goal: the first picture within twice `mmrk show`'s
// time, and the steady memory within one and a half times its peak.
//
//   big_project_bench [runs] [program] [cases]
//
// program defaults to the build tree's; another build's program may be named to compare.
// cases, words of the case names (such as "1k,notes"), picks the cases whose name holds one.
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
#include <algorithm>
#include <cstdio>
#include <vector>

namespace od {

namespace {

// `mmrk show aProject`, to its exit, and its peak as /usr/bin/time reports it: the kernel's
// account of a child started straight from this program would count this program's own peak
// (the projects built here) in, as a child shares it until it runs the tool.
TSample RunShow(const QString& aProject, const QString& aPeakFile) {
  TSample sample;
  QProcess process;
  process.setStandardOutputFile(QProcess::nullDevice());
  const qint64 start = NowNs();
  process.start(QStringLiteral("/usr/bin/time"),
                {QStringLiteral("-f"), QStringLiteral("%M"), QStringLiteral("-o"), aPeakFile,
                 QStringLiteral(OD_MMRK), QStringLiteral("show"), aProject});
  if (!process.waitForFinished(600000) || process.exitStatus() != QProcess::NormalExit ||
      process.exitCode() != 0)
    return sample;
  sample.FMs = double(NowNs() - start) / 1e6;
  QFile peak(aPeakFile);
  if (peak.open(QIODevice::ReadOnly)) {
    bool ok = false;
    const double kb = peak.readAll().trimmed().split('\n').last().toDouble(&ok);
    if (ok) sample.FPeakMB = kb / 1024;
  }
  return sample;
}

void Report(const QByteArray& aWhat, const std::vector<TSample>& aSamples) {
  std::vector<double> ms, mb, steady;
  for (const TSample& s : aSamples) {
    if (s.FMs >= 0) ms.push_back(s.FMs);
    if (s.FPeakMB >= 0) mb.push_back(s.FPeakMB);
    if (s.FSteadyMB >= 0) steady.push_back(s.FSteadyMB);
  }
  PrintMinMedianMax((aWhat + ": time").constData(), ms, "ms", 44);
  PrintMinMedianMax((aWhat + ": peak memory").constData(), mb, "MB", 44);
  if (!steady.empty()) PrintMinMedianMax((aWhat + ": steady memory").constData(), steady, "MB", 44);
}

// How long after its first picture the program's resident memory is read as its steady memory.
constexpr int kSettleMs = 3000;

struct TCase {
  const char* FName;
  int FMarks;
  int FNotes;
};

// aMarks marks one second each, two seconds apart, all in the default group; aNotes notes
// in between, each with a web link.
TProjectSpec BigProject(int aMarks, int aNotes) {
  TProjectSpec content;
  QStringList names;
  for (int i = 0; i < aMarks; ++i) {
    const QString name = QStringLiteral("Marca %1").arg(i + 1);
    content.marks << TMarkSpec{name, i * 2000, i * 2000 + 1000};
    names << name;
  }
  if (aMarks > 0) content.groups << PlayList(names);
  for (int i = 0; i < aNotes; ++i)
    content.notes << TNoteSpec{QStringLiteral("Nota %1").arg(i + 1),
                               i * 2000 + 1500,
                               i * 2000 + 1800,
                               {{QStringLiteral("Site"), QStringLiteral("https://example.org/"),
                                 QString(), QStringLiteral("URL"), false}}};
  return content;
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
  const int runs = argc > 1 ? qMax(1, atoi(argv[1])) : 5;
  const QString program =
      argc > 2 && *argv[2] ? QString::fromLocal8Bit(argv[2]) : QStringLiteral(OD_PROGRAM);

  QTemporaryDir folder;
  if (!folder.isValid()) return 1;
  const QString media = QStringLiteral("Aula 1.mp4");
  if (!QFile::copy(QStringLiteral(OD_SOURCE_DIR "/demo/") + media, folder.filePath(media)))
    return 1;

  TPrivateBus bus;
  const QProcessEnvironment env = ProgramEnvironment(bus);

  const TCase cases[] = {
      {"1k marks", 1000, 0},
      {"10k marks", 10000, 0},
      {"50k marks", 50000, 0},
      {"10k notes", 0, 10000},
  };
  const QStringList picked =
      argc > 3 ? QString::fromLocal8Bit(argv[3]).split(u',', Qt::SkipEmptyParts) : QStringList();
  std::printf("%s, %d runs: min / median / max\n", qPrintable(program), runs);
  for (const TCase& c : cases) {
    const QString name = QString::fromLatin1(c.FName);
    if (!picked.isEmpty() && std::none_of(picked.begin(), picked.end(), [&](const QString& aWord) {
          return name.contains(aWord);
        }))
      continue;
    // Each project in a folder of its own, beside its own copy of the video.
    const QString dir = folder.filePath(QString::fromLatin1(c.FName).replace(' ', '_'));
    QDir().mkpath(dir);
    QFile::link(folder.filePath(media), dir + u'/' + media);
    const QString project =
        WriteProject(dir + QStringLiteral("/Aula 1@Grande.mmrk"), BigProject(c.FMarks, c.FNotes));
    // One run of each first, not counted: the disk cache is warm for all.
    const QString peakFile = folder.filePath(QStringLiteral("show-peak"));
    RunShow(project, peakFile);
    RunUntil(program, {project}, "od.startup: picture", env, 600000);
    std::vector<TSample> shows, pictures;
    for (int i = 0; i < runs; ++i) {
      shows.push_back(RunShow(project, peakFile));
      pictures.push_back(
          RunUntil(program, {project}, "od.startup: picture", env, 600000, kSettleMs));
    }
    Report(QByteArray(c.FName) + ", mmrk show", shows);
    Report(QByteArray(c.FName) + ", first picture", pictures);
    std::fflush(stdout);
  }
  return 0;
}
