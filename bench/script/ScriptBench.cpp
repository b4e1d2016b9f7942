// Load and save of generated scripts of 10k, 100k and 1M lines, beside two baselines measured
// in the same run on the same content: reading and splitting the file's lines, and parsing the
// content as JSON with QJsonDocument. The peak memory of a load is the high-water mark of the
// resident set (VmHWM) of a child process that only loads the file, against a child that only
// reads and splits it; "B/byte" divides the load's peak by the file's size.
//
// Then the whole tool on the largest script: "mmrk normalize FILE" against a process that only
// reads and splits FILE, each run RUNS times (5 by default) in turn, every run in a process of
// its own: the CPU time (user and system) of each normalize over that of the read-and-split
// run beside it, and the normalize's peak resident set in bytes per byte of the file, as min /
// median / max. The goals: under 3x and under 15 bytes per byte.
//
//   build/bench/script/script_bench [largest line count] [runs]
//   build/bench/script/script_bench --write LINES FILE   (writes the generated script)

#include "../../tests/support/PrivateHome.h"
#include "common/TextFile.h"
#include "script/TManager.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <optional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace od {

namespace {

// A mark-project-like mix: sections with keys and a text block, each holding headers with
// keys of every type and a text block.
QStringList Generate(int aLines, QJsonArray& aJson) {
  QStringList lines;
  lines.reserve(aLines + 512);
  int s = 0;
  while (lines.size() < aLines) {
    const QString section = QStringLiteral("PointNote@Nota %1").arg(s);
    QJsonObject jsection{{QStringLiteral("name"), section}};
    lines << QStringLiteral("<Section=%1>").arg(section);
    lines << QStringLiteral("<Key=Nome>") << QStringLiteral("S|Nota número %1").arg(s)
          << QStringLiteral("</Key>");
    lines << QStringLiteral("<Key=Ordem>") << QStringLiteral("I|%1").arg(s)
          << QStringLiteral("</Key>");
    lines << QStringLiteral("<Mult=Texto>");
    QJsonArray text;
    for (int t = 0; t < 4; ++t) {
      const QString line =
          QStringLiteral("Linha %1 do texto da seção %2, com acentuação").arg(t).arg(s);
      lines << line;
      text.append(line);
    }
    lines << QStringLiteral("</Mult>");
    jsection[QStringLiteral("Nome")] = QStringLiteral("S|Nota número %1").arg(s);
    jsection[QStringLiteral("Ordem")] = s;
    jsection[QStringLiteral("Texto")] = text;
    QJsonArray headers;
    for (int h = 0; h < 20; ++h) {
      const QString header = QStringLiteral("Mark@Trecho %1").arg(h);
      lines << QStringLiteral("<Header=%1>").arg(header);
      lines << QStringLiteral("<Key=PointIni>") << QStringLiteral("I|%1").arg(h * 1000)
            << QStringLiteral("</Key>");
      lines << QStringLiteral("<Key=PointFim>") << QStringLiteral("I|%1").arg(h * 1000 + 999)
            << QStringLiteral("</Key>");
      lines << QStringLiteral("<Key=TimeIni>") << QStringLiteral("S|00:00:%1").arg(h)
            << QStringLiteral("</Key>");
      lines << QStringLiteral("<Key=AutoOpen>") << QStringLiteral("B|%1").arg(h % 2)
            << QStringLiteral("</Key>");
      lines << QStringLiteral("<Mult=Texto>");
      QJsonArray htext;
      for (int t = 0; t < 3; ++t) {
        const QString line = QStringLiteral("Texto do trecho %1, linha %2").arg(h).arg(t);
        lines << line;
        htext.append(line);
      }
      lines << QStringLiteral("</Mult>") << QStringLiteral("</Header>");
      headers.append(QJsonObject{{QStringLiteral("name"), header},
                                 {QStringLiteral("PointIni"), h * 1000},
                                 {QStringLiteral("PointFim"), h * 1000 + 999},
                                 {QStringLiteral("TimeIni"), QStringLiteral("00:00:%1").arg(h)},
                                 {QStringLiteral("AutoOpen"), h % 2 == 1},
                                 {QStringLiteral("Texto"), htext}});
    }
    jsection[QStringLiteral("headers")] = headers;
    aJson.append(jsection);
    lines << QStringLiteral("</Section>");
    ++s;
  }
  return lines;
}

bool WriteFile(const QString& aPath, const QByteArray& aBytes) {
  QFile file(aPath);
  return file.open(QIODevice::WriteOnly) && file.write(aBytes) == aBytes.size();
}

// CPU time of this thread, in milliseconds: the machines that run this are shared, and wall
// time there measures the neighbours as much as the code.
double CpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

class TTimer {
public:
  void start() {
    FCpu = CpuMs();
    FWall.start();
  }
  double Cpu() const { return CpuMs() - FCpu; }
  double Wall() const { return FWall.nsecsElapsed() / 1e6; }

private:
  double FCpu = 0;
  QElapsedTimer FWall;
};

// The high-water mark of this process's resident set, in kilobytes (VmHWM). Unlike
// getrusage's ru_maxrss it starts afresh at exec, so a child does not inherit its parent's.
long PeakKb() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
  return -1;
}

// The peak of a child that loads (or only reads and splits) aPath, in megabytes; -1 on failure.
double ChildPeakMb(const QString& aMode, const QString& aPath) {
  QProcess child;
  child.start(QCoreApplication::applicationFilePath(), {aMode, aPath});
  if (!child.waitForFinished(-1) || child.exitCode() != 0) return -1;
  return child.readAllStandardOutput().trimmed().toLong() / 1024.0;
}

// The child side: one load (or one read and split), then the peak on standard output.
int Child(const QString& aMode, const QString& aPath) {
  if (aMode == QStringLiteral("--load")) {
    TManager manager(aPath);
    manager.SetiSaveOnFree(false);
    if (manager.GetSections().isEmpty()) return 1;
  } else {
    QStringList split;
    if (!ReadTextLines(aPath, split)) return 1;
  }
  std::printf("%ld\n", PeakKb());
  return 0;
}

// One run of a program, as the system accounts it once it has ended.
struct TRunCost {
  double FCpuMs = -1; // user and system time
  long FPeakKb = -1;  // the largest resident set
};

// The measuring side: runs aArgs (a program and its arguments) with its output thrown away and
// prints what it cost. It runs in a small process of its own, as the resident set a program
// reports counts what its parent held when it was forked.
int Measure(const QStringList& aArgs) {
  std::vector<QByteArray> args;
  for (const QString& arg : aArgs)
    args.push_back(QFile::encodeName(arg));
  std::vector<char*> argv;
  for (QByteArray& arg : args)
    argv.push_back(arg.data());
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid < 0) return 1;
  if (pid == 0) {
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return 1;
  const double cpu = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                     (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
  std::printf("%.1f %ld\n", cpu, usage.ru_maxrss);
  return 0;
}

TRunCost MeasuredRun(const QStringList& aArgs) {
  QProcess child;
  child.start(QCoreApplication::applicationFilePath(),
              QStringList{QStringLiteral("--measure")} + aArgs);
  TRunCost cost;
  if (!child.waitForFinished(-1) || child.exitCode() != 0) return cost;
  const QList<QByteArray> fields = child.readAllStandardOutput().trimmed().split(' ');
  if (fields.size() != 2) return cost;
  cost.FCpuMs = fields[0].toDouble();
  cost.FPeakKb = fields[1].toLong();
  return cost;
}

struct TSpread {
  double FMin = 0, FMedian = 0, FMax = 0;
};

TSpread Spread(std::vector<double> aValues) {
  std::sort(aValues.begin(), aValues.end());
  const size_t n = aValues.size();
  const double median = n % 2 ? aValues[n / 2] : (aValues[n / 2 - 1] + aValues[n / 2]) / 2;
  return {aValues.front(), median, aValues.back()};
}

// mmrk normalize against a read-and-split of the same file, aRuns times each, in turn.
void NormalizeAgainstSplit(const QString& aPath, qint64 aBytes, int aLines, int aRuns) {
  const QString mmrk = QStringLiteral(OD_MMRK);
  std::printf("\nmmrk normalize of the %d-line script (%.1f MB) against a read-and-split of it, "
              "whole processes, %d runs each\n  %s normalize FILE\n",
              aLines, aBytes / 1048576.0, aRuns, qPrintable(mmrk));
  std::vector<double> ratios, peaks, normalizeMs, splitMs;
  for (int run = 0; run < aRuns; ++run) {
    const TRunCost normalize = MeasuredRun({mmrk, QStringLiteral("normalize"), aPath});
    const TRunCost split =
        MeasuredRun({QCoreApplication::applicationFilePath(), QStringLiteral("--split"), aPath});
    if (normalize.FCpuMs < 0 || split.FCpuMs <= 0) {
      std::printf("  run %d FAILED\n", run + 1);
      return;
    }
    normalizeMs.push_back(normalize.FCpuMs);
    splitMs.push_back(split.FCpuMs);
    ratios.push_back(normalize.FCpuMs / split.FCpuMs);
    peaks.push_back(normalize.FPeakKb * 1024.0 / aBytes);
  }
  const TSpread ratio = Spread(ratios), peak = Spread(peaks), cpu = Spread(normalizeMs),
                base = Spread(splitMs);
  std::printf("  %-38s %8s %8s %8s\n", "", "min", "median", "max");
  std::printf("  %-38s %8.0f %8.0f %8.0f\n", "normalize CPU ms", cpu.FMin, cpu.FMedian, cpu.FMax);
  std::printf("  %-38s %8.0f %8.0f %8.0f\n", "read-and-split CPU ms", base.FMin, base.FMedian,
              base.FMax);
  std::printf("  %-38s %7.2fx %7.2fx %7.2fx%s\n", "normalize / read-and-split (goal < 3x)",
              ratio.FMin, ratio.FMedian, ratio.FMax, ratio.FMedian < 3 ? "" : "  (OVER)");
  std::printf("  %-38s %8.1f %8.1f %8.1f%s\n", "normalize peak B/byte (goal < 15)", peak.FMin,
              peak.FMedian, peak.FMax, peak.FMedian < 15 ? "" : "  (OVER)");
}

} // namespace

} // namespace od

using namespace od;

int main(int argc, char** argv) {
  // The user's state stays as it was: the benchmark keeps whatever it or a library writes there
  // in a home of its own, which the children it measures (--load, --split) run in.
  std::optional<TPrivateHome> home;
  if (argc < 2 || std::strncmp(argv[1], "--", 2) != 0) {
    home.emplace();
    if (!home->isValid()) return 1;
  }
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() > 2 && args[1] == QStringLiteral("--measure")) return Measure(args.mid(2));
  if (args.size() == 3 && args[1].startsWith(QStringLiteral("--"))) return Child(args[1], args[2]);
  if (args.size() == 4 && args[1] == QStringLiteral("--write")) {
    QJsonArray json;
    QByteArray bytes;
    EncodeCp1252(Generate(args[2].toInt(), json).join(QStringLiteral("\r\n")) +
                     QStringLiteral("\r\n"),
                 bytes);
    return WriteFile(args[3], bytes) ? 0 : 1;
  }
  const int largest = argc > 1 ? atoi(argv[1]) : 1000000;
  const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 5;
  QTemporaryDir dir;
  std::printf("CPU milliseconds of the benchmark thread (wall: load + save on the clock)\n");
  std::printf("%9s %6s | %8s %8s %8s %8s | %8s %8s | %8s %8s | %8s %8s %7s\n", "lines", "MB",
              "load", "save", "total", "wall", "split", "json", "vs split", "vs json", "peak MB",
              "split MB", "B/byte");
  double previous = 0;
  QString lastPath;
  qint64 lastBytes = 0;
  int lastLines = 0;
  for (int n = 10000; n <= largest; n *= 10) {
    QJsonArray json;
    const QStringList lines = Generate(n, json);
    QByteArray bytes;
    EncodeCp1252(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"), bytes);
    const QString path = dir.filePath(QStringLiteral("bench.mmrk"));
    const QString jsonPath = dir.filePath(QStringLiteral("bench.json"));
    WriteFile(path, bytes);
    WriteFile(jsonPath, QJsonDocument(json).toJson(QJsonDocument::Compact));

    TTimer timer;
    // Baseline 1: read the file and split its lines.
    timer.start();
    QStringList split;
    ReadTextLines(path, split);
    const double splitMs = timer.Cpu();
    // Baseline 2: read the same content as JSON and parse it.
    timer.start();
    QFile jsonFile(jsonPath);
    jsonFile.open(QIODevice::ReadOnly);
    const QJsonDocument parsed = QJsonDocument::fromJson(jsonFile.readAll());
    const double jsonMs = timer.Cpu();

    timer.start();
    auto manager = std::make_unique<TManager>(path);
    const double loadMs = timer.Cpu();
    const double loadWall = timer.Wall();
    timer.start();
    manager->Save();
    const double saveMs = timer.Cpu();
    const double wallMs = loadWall + timer.Wall();
    const bool ok = manager->Status().Has(stFileSaved) && !parsed.isNull() &&
                    int(split.size()) == int(lines.size());
    manager->SetiSaveOnFree(false);
    manager.reset();
    const double total = loadMs + saveMs;
    const double peakMb = ChildPeakMb(QStringLiteral("--load"), path);
    const double splitMb = ChildPeakMb(QStringLiteral("--split"), path);
    std::printf("%9lld %6.1f | %8.0f %8.0f %8.0f %8.0f | %8.0f %8.0f | %7.1fx %7.1fx | %8.1f %8.1f "
                "%7.1f%s",
                qlonglong(lines.size()), bytes.size() / 1048576.0, loadMs, saveMs, total, wallMs,
                splitMs, jsonMs, total / splitMs, total / jsonMs, peakMb, splitMb,
                peakMb * 1048576.0 / bytes.size(), ok && peakMb > 0 ? "" : "  (FAILED)");
    if (previous > 0) std::printf("  x%.1f for x10 lines", total / previous);
    std::printf("\n");
    std::fflush(stdout);
    previous = total;
    lastPath = path;
    lastBytes = bytes.size();
    lastLines = int(lines.size());
  }
  if (!lastPath.isEmpty()) NormalizeAgainstSplit(lastPath, lastBytes, lastLines, runs);
  return 0;
}
