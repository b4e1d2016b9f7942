// Benchmark of the playback monitor, headless (libvlc's dummy audio output; the pictures are the
// ones the viewer's player presents to its video surface).
//
// 1. Boundary pictures. Plays generated projects through the project manager, the real viewer
//    and its monitor, on videos whose every picture shows its own number
//    (tests/data/media/frames*.mp4, at 25, 30, 50 and 60 pictures/s), at the speeds 1, 1.5
//    and 2. Each presentation has a play list of two marks and a point note inside the second:
//    a jump at the end of the first mark, a pause at the note (resumed 400 ms later) and the
//    stop after the second mark; the mark ends and note starts fall between reports and
//    between pictures. What counts is the picture the student sees last: for the jump, the
//    last picture of the first mark's stretch shown before the pictures of the next; for the
//    pause, the picture held while paused; for the stop, the last picture shown. Each is
//    compared with the boundary's own picture (the one on screen at the note's start, at the
//    mark's last millisecond): exact, early or late, and by how many pictures at worst (a jump
//    is looked for up to 12 pictures on). The monitor's predicted position less the position
//    on screen as it decides a jump or a pause, in ms of media.
//    A second shape of lesson per round, at 25 pictures/s: two adjacent marks (the walk plays
//    on from one into the next without a seek; how far the announcement of the second is from
//    its start, in pictures at the moment it is made) and a last mark reaching the end of the
//    media, whose end is measured in ms from the moment the last picture's time ran out to the
//    monitor's end of the walk.
// 2. Cost of one pass when nothing changes, at 100, 1,000 and 10,000 play-list entries and as
//    many point notes, the position inside an announced mark halfway down the list and at its
//    end (the walk passes every entry before it).
//
//   monitor_bench [presentations per frame rate and speed (12)] [only this speed]

#include "../../tests/support/PrivateHome.h"
#include "../support/BenchSupport.h"
#include "FrameBars.h"
#include "MonitorFixture.h"
#include "marks/MarkProject.h"
#include "playback/TMarkCheck.h"
#include "playback/TPasLibVlcPlayer.h"
#include "playback/TfrmViewer.h"
#include "presentation/TfrmManager.h"
#include "projects/MarkInfo.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace od {

namespace {

double Median(std::vector<double> aValues) {
  std::sort(aValues.begin(), aValues.end());
  const size_t n = aValues.size();
  return n % 2 ? aValues[n / 2] : (aValues[n / 2 - 1] + aValues[n / 2]) / 2;
}

// Every picture presented, in order; written on the UI thread as each is presented.
constexpr int kLogSize = 1 << 16;
int gLog[kLogSize];
std::atomic<int> gLogged{0};
std::atomic<qint64> gShownNs{0};

void PictureShown(const TVideoPicture& aPicture) {
  const int n = gLogged;
  gLog[n % kLogSize] = FrameNumberOf(aPicture);
  gShownNs = NowNs();
  gLogged = n + 1;
}

int LastShown() {
  const int n = gLogged;
  return n > 0 ? gLog[(n - 1) % kLogSize] : -1;
}

// Picture offsets from the boundary's own picture: 0 exact, negative early, positive late.
struct TTally {
  std::vector<int> FOffsets;
  void Add(int aOffset) { FOffsets.push_back(aOffset); }
  void Add(const TTally& aOther) {
    FOffsets.insert(FOffsets.end(), aOther.FOffsets.begin(), aOther.FOffsets.end());
  }
  void Print(const char* aWhat, int aFps, const char* aSpeed) const {
    const auto count = [this](auto aPred) {
      return std::count_if(FOffsets.begin(), FOffsets.end(), aPred);
    };
    const int worstEarly =
        FOffsets.empty() ? 0 : *std::min_element(FOffsets.begin(), FOffsets.end());
    const int worstLate =
        FOffsets.empty() ? 0 : *std::max_element(FOffsets.begin(), FOffsets.end());
    std::printf("| %2d | %-5s | %-10s | %3zu | %3zd | %3zd | %3zd | %+d / %+d |\n", aFps, aSpeed,
                aWhat, FOffsets.size(), count([](int o) { return o == 0; }),
                count([](int o) { return o < 0; }), count([](int o) { return o > 0; }),
                std::min(worstEarly, 0), std::max(worstLate, 0));
  }
};

struct TBoundaries {
  TTally FJumps, FPauses, FStops;
};

// The presentation under way, and what was measured.
struct TRound {
  double FFrameMs = 40;
  double FRate = 1.0;
  TfrmViewer* FViewer = nullptr;
  // The lesson of two marks and a note: boundaries (ms), and where the tallies go.
  int FJumpEnd = 0;
  int FNoteIni = 0;
  int FStopEnd = 0;
  TBoundaries* FTally = nullptr;
  // Where the log stood when the jump was decided; -1 before.
  int FJumpLogged = -1;
  // The edges lesson: the adjacent announcement, in pictures, and the end of the media, in ms.
  std::vector<double>* FAdjacent = nullptr;
  std::vector<double>* FMediaEnds = nullptr;
  // The prediction less the position on screen as a jump or a pause is decided, ms of media.
  std::vector<double>* FPrediction = nullptr;
  int FOwnPicture(int aMs) const { return int(aMs / FFrameMs); }
};
TRound* gRound = nullptr;

// The monitor's trace is where the decisions are seen as they are taken.
void OnTrace(QtMsgType, const QMessageLogContext& aContext, const QString& aText) {
  if (qEnvironmentVariableIsSet("OD_BENCH_TRACE")) std::fprintf(stderr, "%s\n", qPrintable(aText));
  if (!gRound || QByteArray(aContext.category) != "od.playback") return;
  TRound* round = gRound;
  // How far the monitor's prediction is from the picture on screen as it decides.
  if (round->FPrediction && round->FViewer && LastShown() >= 0 &&
      (aText.startsWith(QLatin1String("jump ")) || aText.startsWith(QLatin1String("pause ")))) {
    const qint64 predicted = round->FViewer->MarkCheck()->PredictedPosition();
    const double shown = LastShown() * round->FFrameMs + (NowNs() - gShownNs) / 1e6 * round->FRate;
    if (predicted >= 0) round->FPrediction->push_back(predicted - shown);
  }
  if (round->FAdjacent) {
    if (aText.startsWith(QLatin1String("jump ")) && aText.contains(QLatin1String("index=1")))
      round->FAdjacent->push_back(LastShown() - round->FOwnPicture(round->FJumpEnd + 1));
    else if (aText.startsWith(QLatin1String("end ")))
      // Wall time since the last picture, in media time, less the picture's own length.
      round->FMediaEnds->push_back((NowNs() - gShownNs) / 1e6 * round->FRate - round->FFrameMs);
    return;
  }
  if (aText.startsWith(QLatin1String("jump "))) {
    round->FJumpLogged = gLogged;
  } else if (aText.startsWith(QLatin1String("pause "))) {
    // The picture held while paused, read just before resuming.
    QTimer::singleShot(400, round->FViewer, [round] {
      round->FTally->FPauses.Add(LastShown() - round->FOwnPicture(round->FNoteIni));
      if (auto* play = round->FViewer->findChild<QToolButton*>(QStringLiteral("jvImgPlay")))
        play->click();
    });
  }
}

// After the presentation: the last picture of the first mark shown before the next mark's, and
// the last picture of all.
void TallyLog(TRound& aRound, int aFrom) {
  const int own = aRound.FOwnPicture(aRound.FJumpEnd);
  if (aRound.FJumpLogged >= 0) {
    int last = -1;
    for (int i = std::max(aFrom, aRound.FJumpLogged - 8); i < gLogged; ++i) {
      const int f = gLog[i % kLogSize];
      if (f > own + 12) break; // the next mark's pictures
      if (f >= own - 12) last = f;
    }
    if (last >= 0) aRound.FTally->FJumps.Add(last - own);
  }
  if (gLogged > aFrom) aRound.FTally->FStops.Add(LastShown() - aRound.FOwnPicture(aRound.FStopEnd));
}

// Writes aSpec to aPath and presents it to its end, the boundaries measured into aRound.
bool Present(const QString& aPath, const TProjectSpec& aSpec, TRound& aRound) {
  QFile::remove(aPath);
  WriteProject(aPath, aSpec);
  TfrmManager manager(0);
  bool closed = false;
  QObject::connect(&manager, &TfrmManager::Closed, [&] { closed = true; });
  std::optional<bool> opened;
  manager.ProjectInc(aPath, [&](const TOpenResult& aResult) { opened = bool(aResult); });
  if (!WaitUntil([&] { return opened.has_value(); }, 600000) || !*opened) return false;
  // Windows first, then the reader of the pictures, then the media and the play list.
  manager.ProjectShow(0, false);
  TfrmViewer* viewer = manager.Viewer();
  QObject::connect(viewer->Player(), &TPasLibVlcPlayer::OnPicturePresented, viewer,
                   [viewer] { PictureShown(viewer->Player()->PresentedPicture()); });
  // The player's own speed: the viewer's setting, which the user keeps, stays as it is.
  viewer->Player()->SetRate(aRound.FRate);
  aRound.FViewer = viewer;
  gRound = &aRound;
  const int from = gLogged;
  manager.PlayNextTrecho(0);
  const bool done = WaitUntil([&] { return closed; }, 30000, 300);
  gRound = nullptr;
  if (done && !aRound.FAdjacent) TallyLog(aRound, from);
  return done;
}

bool RunPresentation(const QString& aPath, int aRound, TRound& aShape) {
  // Two marks in time order, the second with a note inside; ends between pictures.
  const int s = 1500 + 650 * (aRound % 10);
  const int jumpEnd = s + 900 + 13 * aRound + 7;
  const int m2 = s + 1700;
  const int noteIni = m2 + 250 + 620 + 11 * aRound + 3;
  const int stopEnd = noteIni + 900 + 17 * aRound + 9;
  TProjectSpec spec;
  spec.marks = {{"Um", s, jumpEnd}, {"Dois", m2, stopEnd}};
  spec.groups = {PlayList({"Um", "Dois"})};
  spec.notes = {{"Nota", noteIni, noteIni + 40}};
  aShape.FJumpEnd = jumpEnd;
  aShape.FNoteIni = noteIni;
  aShape.FStopEnd = stopEnd;
  return Present(aPath, spec, aShape);
}

// Adjacent marks Um and Dois, then Tres to the end of the media (20 s).
bool RunEdges(const QString& aPath, int aRound, double aRate, std::vector<double>& aAdjacent,
              std::vector<double>& aMediaEnds) {
  const int s = 1500 + 650 * (aRound % 10);
  const int adjacentEnd = s + 900 + 13 * aRound + 7;
  TProjectSpec spec;
  spec.marks = {{"Um", s, adjacentEnd},
                {"Dois", adjacentEnd + 1, adjacentEnd + 800},
                {"Tres", 18300 + 10 * aRound, 20000}};
  spec.groups = {PlayList({"Um", "Dois", "Tres"})};
  TRound round;
  round.FRate = aRate;
  round.FJumpEnd = adjacentEnd;
  round.FAdjacent = &aAdjacent;
  round.FMediaEnds = &aMediaEnds;
  return Present(aPath, spec, round);
}

// ---- Pass cost -------------------------------------------------------------------------------

// A player that plays on where it stands.
struct TStillPlayer : TMonitorPlayer {
  qint64 FPos = 0;
  bool IsPlay() const override { return true; }
  bool HasMedia() const override { return true; }
  qint64 GetVideoPosInMs() const override { return FPos; }
  qint64 GetVideoLenInMs() const override { return 0; }
  void SetVideoPosInMs(qint64 aMs) override { FPos = aMs; }
  void Pause() override {}
  void Stop() override {}
  void Play(const QString&) override {}
};

void PassCost(int aCount) {
  auto project = std::make_unique<TMarkProject>(QString());
  QStringList list;
  for (int i = 0; i < aCount; ++i) {
    const QString name = QStringLiteral("Marca %1").arg(i);
    project->InsertMark(name);
    project->iMark()->SetiPointIni(i * 1000);
    project->iMark()->SetiPointFim(i * 1000 + 800);
    list << name;
    project->InsertPointNote(QStringLiteral("Nota %1").arg(i));
    project->iPointNote()->SetiPointIni(i * 1000 + 850);
    project->iPointNote()->SetiPointFim(i * 1000 + 880);
  }
  project->SetiSave(false);
  TMarkInfo info;
  info.SetiProject(std::move(project));
  info.iPlayList() = list;
  info.SetiPlaying(true);
  // The entry at the position current, as a play-through leaves it.
  for (int at : {aCount / 2, aCount - 1}) {
    info.SetiPlayingIndex(at);
    TStillPlayer player;
    player.FPos = qint64(at) * 1000 + 400;
    TMarkMonitor monitor(&player, [&info] { return &info; });
    monitor.TimeReported(player.FPos); // arms the timer, as a report does
    monitor.RunPass();                 // resolves the names once
    std::vector<double> costs;
    for (int k = 0; k < 2001; ++k) {
      const qint64 t0 = NowNs();
      monitor.RunPass();
      costs.push_back((NowNs() - t0) / 1000.0);
    }
    std::sort(costs.begin(), costs.end());
    const qint64 r0 = NowNs();
    monitor.Reset();
    monitor.RunPass();
    const double resolve = (NowNs() - r0) / 1000.0;
    std::printf("| %6d | %-7s | %6.1f / %6.1f / %7.1f | %8.0f |\n", aCount,
                at == aCount - 1 ? "end" : "middle", costs.front(), Median(costs), costs.back(),
                resolve);
  }
  QCoreApplication::processEvents(); // the queued passes of the reports
}

} // namespace

} // namespace od

using namespace od;

int main(int aArgc, char** aArgv) {
  // The user's settings, resume points, recent list and file-type registration stay as they
  // were: this run and every program it starts keep theirs in a home of its own.
  const TPrivateHome home;
  if (!home.isValid()) return 1;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(aArgc, aArgv);
  const int rounds = aArgc > 1 ? std::max(1, atoi(aArgv[1])) : 12;
  const double onlyRate = aArgc > 2 ? atof(aArgv[2]) : 0;

  std::printf("Cost of one pass when nothing changes (us: min / median / max of 2001 passes; "
              "the first pass after an entry is shown, which resolves the names, in the last "
              "column)\n\n");
  std::printf("| entries and notes | position | min / median / max (us) | first pass (us) |\n");
  std::printf("|---|---|---|---|\n");
  for (int count : {100, 1000, 10000})
    PassCost(count);

  QTemporaryDir dir;
  constexpr int kFps[] = {25, 30, 50, 60};
  for (int fps : kFps) {
    const QString source = fps == 25 ? QStringLiteral(OD_TEST_DATA "/media/frames.mp4")
                                     : QStringLiteral(OD_TEST_DATA "/media/frames%1.mp4").arg(fps);
    if (!QFile::copy(source, dir.filePath(QStringLiteral("Quadros%1.mp4").arg(fps)))) {
      std::printf("cannot copy the test media %s\n", qPrintable(source));
      return 1;
    }
  }
  QFile::copy(QStringLiteral(OD_TEST_DATA "/media/frames.mp4"), dir.filePath("Bordas.mp4"));
  QLoggingCategory::setFilterRules(QStringLiteral("od.playback.debug=true"));
  qInstallMessageHandler(OnTrace);
  constexpr double kRates[] = {1.0, 1.5, 2.0};
  const char* speeds[] = {"1", "1.5", "2"};
  constexpr int kRateCount = int(std::size(kRates));
  TBoundaries tallies[std::size(kFps)][kRateCount];
  std::vector<double> adjacent[kRateCount], mediaEnds[kRateCount];
  std::vector<double> predictions[std::size(kFps)][kRateCount];
  for (size_t f = 0; f < std::size(kFps); ++f)
    for (int k = 0; k < kRateCount; ++k)
      for (int r = 0; r < rounds; ++r) {
        if (onlyRate > 0 && !qFuzzyCompare(onlyRate, kRates[k])) continue;
        TRound shape;
        shape.FFrameMs = 1000.0 / kFps[f];
        shape.FRate = kRates[k];
        shape.FTally = &tallies[f][k];
        shape.FPrediction = &predictions[f][k];
        const QString path = dir.filePath(QStringLiteral("Quadros%1@Bench.mmrk").arg(kFps[f]));
        if (!RunPresentation(path, r, shape))
          std::fprintf(stderr, "presentation %d (%d/s, %gx) did not end\n", r, kFps[f], kRates[k]);
        if (kFps[f] == 25 &&
            !RunEdges(dir.filePath("Bordas@Bench.mmrk"), r, kRates[k], adjacent[k], mediaEnds[k]))
          std::fprintf(stderr, "edges %d (%gx) did not end\n", r, kRates[k]);
      }
  qInstallMessageHandler(nullptr);

  std::printf("\nThe last picture shown at each boundary, against the boundary's own picture "
              "(pictures early or late at worst)\n\n");
  std::printf("| pictures/s | speed | boundary | n | exact | early | late | worst |\n");
  std::printf("|---|---|---|---|---|---|---|---|\n");
  for (size_t f = 0; f < std::size(kFps); ++f) {
    TTally all;
    for (int k = 0; k < kRateCount; ++k) {
      const TBoundaries& t = tallies[f][k];
      t.FJumps.Print("jump", kFps[f], speeds[k]);
      t.FPauses.Print("note pause", kFps[f], speeds[k]);
      t.FStops.Print("final stop", kFps[f], speeds[k]);
      all.Add(t.FJumps);
      all.Add(t.FPauses);
      all.Add(t.FStops);
    }
    all.Print("all", kFps[f], "all");
  }
  std::printf("\nThe monitor's predicted position less the position on screen as it "
              "decides (ms of media)\n\n| pictures/s | speed | n | min / median / max "
              "|\n|---|---|---|---|\n");
  for (size_t f = 0; f < std::size(kFps); ++f)
    for (int k = 0; k < kRateCount; ++k) {
      std::vector<double> v = predictions[f][k];
      if (v.empty()) continue;
      std::sort(v.begin(), v.end());
      std::printf("| %d | %s | %zu | %.0f / %.0f / %.0f |\n", kFps[f], speeds[k], v.size(),
                  v.front(), Median(v), v.back());
    }
  std::printf("\nTwo adjacent marks and a mark to the end of the media, 25 pictures/s: the "
              "picture on screen when the second mark is announced less its first (pictures), "
              "and the end of the walk after the media's last picture ran out (ms)\n\n");
  std::printf("| speed | n | adjacent min / median / max | media end min / median / max |\n");
  std::printf("|---|---|---|---|\n");
  for (int k = 0; k < kRateCount; ++k) {
    auto mmm = [](std::vector<double> v) {
      if (v.empty()) return std::string("no samples");
      std::sort(v.begin(), v.end());
      char text[64];
      std::snprintf(text, sizeof text, "%.0f / %.0f / %.0f", v.front(), Median(v), v.back());
      return std::string(text);
    };
    std::printf("| %s | %zu | %s | %s |\n", speeds[k], adjacent[k].size(), mmm(adjacent[k]).c_str(),
                mmm(mediaEnds[k]).c_str());
  }
  return 0;
}
