// Name lookups of the mark model, the mmrk check of a project and writing it back with every
// other mark deleted, for projects of 1k, 10k and 20k marks (as many point notes, one web link
// each, and groups listing every mark once), and the check of links into another project.
//
//   build/bench/marks/model_bench [--keep FOLDER] [mark counts...]
//
// --keep leaves the generated projects in FOLDER (benchN.mmrk; marcas.mmrk and web.mmrk, the
// projects of 100 links, and alvo.mmrk, the project they point into), for timing whole
// processes of mmrk on them.
//
// Times are CPU milliseconds of the benchmark thread: the machines that run this are shared.

#include "../../tests/support/PrivateHome.h"
#include "Mmrk.h"
#include "marks/MarkProject.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <vector>

namespace od {

namespace {

double CpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

QString MarkName(int aIndex) {
  return QStringLiteral("Trecho %1").arg(aIndex);
}
QString NoteName(int aIndex) {
  return QStringLiteral("Nota %1").arg(aIndex);
}

// A project of aMarks marks and aNotes notes; aLink makes each note's link.
void Generate(const QString& aPath, int aMarks, int aNotes,
              const std::function<void(TPointNoteLink&, int)>& aLink) {
  QFile::remove(aPath);
  TMarkProject project(aPath);
  project.SetiMediaFileName(QStringLiteral("media"));
  project.SetiMediaFileExt(QStringLiteral("mp4"));
  for (int i = 0; i < aMarks; ++i) {
    project.InsertMark(MarkName(i));
    project.iMark()->SetiPointIni(i * 1000);
    project.iMark()->SetiPointFim(i * 1000 + 999);
    project.iMark()->SetiTimeIni(QStringLiteral("00:%1").arg(i));
    project.iMark()->SetiText({QStringLiteral("Texto da marca %1").arg(i)});
  }
  // Groups of 100 marks: every mark is listed once.
  for (int g = 0; g * 100 < aMarks; ++g) {
    project.InsertMarkGroup(QStringLiteral("Grupo %1").arg(g));
    QStringList names;
    for (int i = g * 100; i < std::min(aMarks, g * 100 + 100); ++i)
      names << MarkName(i);
    project.iMarkGroup()->PutMarks(names);
  }
  for (int i = 0; i < aNotes; ++i) {
    project.InsertPointNote(NoteName(i));
    project.iPointNote()->SetiPointIni(i * 1000);
    project.iPointNote()->SetiPointFim(i * 1000 + 500);
    project.InsertPointNoteLink(NoteName(i), QStringLiteral("Ver %1").arg(i), {});
    aLink(*project.iPointNote()->iLink(), i);
  }
  project.MFWrite();
  project.SetiSave(false);
}

double RunTool(const QStringList& aArgs) {
  QByteArray out, err;
  const double start = CpuMs();
  RunMmrk(aArgs, out, err);
  return CpuMs() - start;
}

// The median of aRuns runs of aWhat.
template <typename F> double Median(int aRuns, F aWhat) {
  std::vector<double> times;
  for (int i = 0; i < aRuns; ++i)
    times.push_back(aWhat());
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

const auto WebLink = [](TPointNoteLink& aLink, int aIndex) {
  aLink.SetType(QStringLiteral("URL"));
  aLink.SetiLink(QStringLiteral("https://example.org/%1").arg(aIndex));
};

} // namespace

} // namespace od

using namespace od;

int main(int argc, char** argv) {
  // The user's settings, resume points, recent list and file-type registration stay as they
  // were: this run and every program it starts keep theirs in a home of its own.
  const TPrivateHome home;
  if (!home.isValid()) return 1;
  QCoreApplication app(argc, argv);
  std::vector<int> sizes;
  QString keep;
  for (int i = 1; i < argc; ++i) {
    if (QByteArray(argv[i]) == "--keep" && i + 1 < argc)
      keep = QString::fromLocal8Bit(argv[++i]);
    else
      sizes.push_back(atoi(argv[i]));
  }
  if (sizes.empty()) sizes = {1000, 10000, 20000};
  QTemporaryDir temporary;
  const QDir dir(keep.isEmpty() ? temporary.path() : keep);
  const int runs = 3;

  std::printf("CPU of the benchmark thread; lookups in ns each, mmrk in ms (median of %d)\n", runs);
  std::printf("%7s | %8s %8s %8s %8s %8s | %8s %8s %8s %7s | %9s\n", "marks", "GetMark", "HasMark",
              "miss", "GetGroup", "GetNote", "show", "check", "extra", "ratio", "write-del");
  for (const int n : sizes) {
    const QString path = dir.filePath(QStringLiteral("bench%1.mmrk").arg(n));
    Generate(path, n, n, WebLink);

    TMarkProject project(path);
    project.SetiSave(false);
    project.MFread();
    // Lookups spread over the whole project; at most 2,000 of each kind.
    const int count = std::min(n, 2000);
    const int step = std::max(1, n / count);
    int hits = 0;
    auto perLookup = [&](auto aLookup) {
      return Median(runs,
                    [&] {
                      const double start = CpuMs();
                      for (int k = 0; k < count; ++k)
                        hits += aLookup(k * step) ? 1 : 0;
                      return CpuMs() - start;
                    }) *
             1e6 / count;
    };
    const double getMark = perLookup([&](int i) { return project.GetMark(MarkName(i)); });
    const double hasMark = perLookup([&](int i) { return project.HasMark(MarkName(i).toUpper()); });
    const double miss =
        perLookup([&](int i) { return project.HasMark(QStringLiteral("Falta %1").arg(i)); });
    const double getGroup = perLookup(
        [&](int i) { return project.GetMarkGroup(QStringLiteral("Grupo %1").arg(i / 100)); });
    const double getNote = perLookup([&](int i) { return project.GetPointNote(NoteName(i)); });

    const double show = Median(runs, [&] { return RunTool({QStringLiteral("show"), path}); });
    const double check = Median(runs, [&] { return RunTool({QStringLiteral("check"), path}); });
    // Writing the project back with every other mark deleted: each deleted mark leaves the
    // groups that list it.
    const QString copy = dir.filePath(QStringLiteral("copy%1.mmrk").arg(n));
    const double writeDeleted = Median(runs, [&] {
      QFile::remove(copy);
      QFile::copy(path, copy);
      TMarkProject edited(copy);
      edited.MFread();
      for (int i = 0; i < n; i += 2)
        edited.DelMark(MarkName(i), true);
      const double start = CpuMs();
      edited.MFWrite();
      const double spent = CpuMs() - start;
      edited.SetiSave(false);
      return spent;
    });
    QFile::remove(copy);
    std::printf("%7d | %8.0f %8.0f %8.0f %8.0f %8.0f | %8.0f %8.0f %8.0f %6.2fx | %9.0f%s\n", n,
                getMark, hasMark, miss, getGroup, getNote, show, check, check - show, check / show,
                writeDeleted, hits == 4 * runs * count ? "" : "  (WRONG HITS)");
    std::fflush(stdout);
  }

  // 100 links into one project of 1,000 marks, against 100 web links.
  const QString target = dir.filePath(QStringLiteral("alvo.mmrk"));
  Generate(target, 1000, 0, WebLink);
  const QString marks = dir.filePath(QStringLiteral("marcas.mmrk"));
  Generate(marks, 0, 100, [&](TPointNoteLink& aLink, int aIndex) {
    aLink.SetType(QStringLiteral("MARK"));
    aLink.SetiLink(target);
    aLink.SetiMarkName(MarkName(aIndex * 10));
  });
  const QString web = dir.filePath(QStringLiteral("web.mmrk"));
  Generate(web, 0, 100, WebLink);
  const double markLinks = Median(runs, [&] { return RunTool({QStringLiteral("check"), marks}); });
  const double webLinks = Median(runs, [&] { return RunTool({QStringLiteral("check"), web}); });
  std::printf("\ncheck, 100 links into a 1,000-mark project: %.0f ms; 100 web links: %.0f ms "
              "(%.2fx)\n",
              markLinks, webLinks, markLinks / webLinks);
  return 0;
}
