// Load and save of generated scripts of 10k, 100k and 1M lines, beside two baselines measured
// in the same run on the same content: reading and splitting the file's lines, and parsing the
// content as JSON with QJsonDocument.
//
//   build/bench/script/script_bench [largest line count]

#include "common/TextFile.h"
#include "script/TManager.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <cstdio>
#include <ctime>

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

} // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int largest = argc > 1 ? atoi(argv[1]) : 1000000;
  QTemporaryDir dir;
  std::printf("CPU milliseconds of the benchmark thread (wall: load + save on the clock)\n");
  std::printf("%9s %6s | %8s %8s %8s %8s | %8s %8s | %8s %8s\n", "lines", "MB", "load", "save",
              "total", "wall", "split", "json", "vs split", "vs json");
  double previous = 0;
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
    std::printf("%9lld %6.1f | %8.0f %8.0f %8.0f %8.0f | %8.0f %8.0f | %7.1fx %7.1fx%s",
                qlonglong(lines.size()), bytes.size() / 1048576.0, loadMs, saveMs, total, wallMs,
                splitMs, jsonMs, total / splitMs, total / jsonMs, ok ? "" : "  (FAILED)");
    if (previous > 0) std::printf("  x%.1f for x10 lines", total / previous);
    std::printf("\n");
    std::fflush(stdout);
    previous = total;
  }
  return 0;
}
