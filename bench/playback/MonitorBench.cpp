// Benchmark of the playback monitor, headless (libvlc's dummy audio output, pictures handed to
// a frame tap).
//
// 1. Lateness. Plays generated projects through the project manager, the real viewer and its
//    monitor, on a video whose every picture shows its own number (tests/data/media/frames.mp4,
//    25 pictures/s). Each presentation has a play list of two marks and a point note inside the
//    second: a jump at the end of the first mark, a pause at the note (resumed 400 ms later)
//    and the stop after the second mark. The mark ends and note starts fall between reports
//    and between pictures. Lateness is the start of the picture on screen less the boundary
//    (signed: negative is early), in ms and in pictures: for the jump and the stop, the picture
//    on screen when the monitor decides; for the pause, the picture the player holds while
//    paused. The same run measures with the boundary timer and with reports alone, each at the
//    speeds 1, 1.5 and 2 (lateness in media time: a picture is 40 ms of media at any speed).
//    A second shape of lesson per round: two adjacent marks (the walk plays on from one into
//    the next without a seek; lateness as for a jump) and a last mark reaching the end of the
//    media, whose end is measured in ms from the moment the last picture's time ran out to the
//    monitor's end of the walk.
// 2. Cost of one pass when nothing changes, at 100, 1,000 and 10,000 play-list entries and as
//    many point notes, the position inside an announced mark halfway down the list and at its
//    end (the walk passes every entry before it).
//
//   monitor_bench [presentations per mode and speed (10)]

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
#include <thread>
#include <vector>

namespace od {

namespace {

constexpr double kFrameMs = 40.0; // 25 pictures per second

double Median(std::vector<double> aValues) {
  std::sort(aValues.begin(), aValues.end());
  const size_t n = aValues.size();
  return n % 2 ? aValues[n / 2] : (aValues[n / 2 - 1] + aValues[n / 2]) / 2;
}

void PrintLateness(const char* aWhat, const char* aMode, double aRate, std::vector<double> aMs) {
  if (aMs.empty()) {
    std::printf("| %-10s | %-7s | %4.2g | no samples |\n", aWhat, aMode, aRate);
    return;
  }
  std::sort(aMs.begin(), aMs.end());
  const double med = Median(aMs);
  std::printf("| %-10s | %-7s | %4.2g | %3zu | %7.0f / %7.0f / %7.0f | %5.1f / %5.1f / %5.1f |\n",
              aWhat, aMode, aRate, aMs.size(), aMs.front(), med, aMs.back(), aMs.front() / kFrameMs,
              med / kFrameMs, aMs.back() / kFrameMs);
}

// The picture on screen, and when it was handed over (steady clock, ns); written on libvlc's
// video thread.
std::atomic<int> gShown{-1};
std::atomic<qint64> gShownNs{0};

void TapFrame(const QImage& aFrame) {
  gShown = FrameNumberOf(aFrame);
  gShownNs = NowNs();
}

// Boundaries of the presentation under way, and what was measured.
struct TRound {
  int FJumpEnd = 0;
  int FNoteIni = 0;
  int FStopEnd = 0;
  std::vector<double>* FJumps = nullptr;
  std::vector<double>* FPauses = nullptr;
  std::vector<double>* FStops = nullptr;
  TfrmViewer* FViewer = nullptr;
  double FRate = 1.0;
  // The edges shape: the adjacent jump's lateness, and the end of the media's.
  std::vector<double>* FAdjacent = nullptr;
  std::vector<double>* FMediaEnds = nullptr;
};
TRound* gRound = nullptr;

double LatenessOf(int aFrame, int aBoundary) {
  return aFrame * kFrameMs - aBoundary;
}

// The monitor's trace is where the decisions are seen as they are taken.
void OnTrace(QtMsgType, const QMessageLogContext& aContext, const QString& aText) {
  if (qEnvironmentVariableIsSet("OD_BENCH_TRACE")) std::fprintf(stderr, "%s\n", qPrintable(aText));
  if (!gRound || QByteArray(aContext.category) != "od.playback") return;
  const int shown = gShown;
  if (gRound->FAdjacent) {
    // Only the jump between the adjacent marks and the end at the end of the media count.
    if (aText.startsWith(QLatin1String("jump ")) && aText.contains(QLatin1String("index=1")))
      gRound->FAdjacent->push_back(LatenessOf(shown, gRound->FJumpEnd));
    else if (aText.startsWith(QLatin1String("end ")))
      // Wall time since the last picture, in media time, less the picture's own length.
      gRound->FMediaEnds->push_back((NowNs() - gShownNs) / 1e6 * gRound->FRate - kFrameMs);
    return;
  }
  if (aText.startsWith(QLatin1String("jump "))) {
    gRound->FJumps->push_back(LatenessOf(shown, gRound->FJumpEnd));
  } else if (aText.startsWith(QLatin1String("end "))) {
    gRound->FStops->push_back(LatenessOf(shown, gRound->FStopEnd));
  } else if (aText.startsWith(QLatin1String("pause "))) {
    // The picture held while paused, read just before resuming.
    TRound* round = gRound;
    QTimer::singleShot(400, round->FViewer, [round] {
      round->FPauses->push_back(LatenessOf(gShown, round->FNoteIni));
      // Play, as the user presses it.
      if (auto* play = round->FViewer->findChild<QToolButton*>(QStringLiteral("jvImgPlay")))
        play->click();
    });
  }
}

// Writes aSpec to aPath and presents it to its end, the boundaries measured into aRound.
bool Present(const QString& aPath, const TProjectSpec& aSpec, bool aTimer, double aRate,
             TRound& aRound) {
  QFile::remove(aPath);
  WriteProject(aPath, aSpec);
  TfrmManager manager(0);
  bool closed = false;
  QObject::connect(&manager, &TfrmManager::Closed, [&] { closed = true; });
  if (!manager.ProjectInc(aPath)) return false;
  // Windows first, then the frame tap, then the media and the play list.
  manager.ProjectShow(0, false);
  TfrmViewer* viewer = manager.Viewer();
  viewer->Player()->SetFrameTap(TapFrame);
  viewer->MarkCheck()->SetiBoundaryTimer(aTimer);
  // The player's own speed: the viewer's setting, which the user keeps, stays as it is.
  viewer->Player()->SetRate(aRate);
  aRound.FViewer = viewer;
  aRound.FRate = aRate;
  gRound = &aRound;
  gShown = -1;
  manager.PlayNextTrecho(0);
  const bool done = WaitUntil([&] { return closed; }, 30000, 300);
  gRound = nullptr;
  return done;
}

bool RunPresentation(const QString& aFolder, int aRound, bool aTimer, double aRate,
                     std::vector<double>& aJumps, std::vector<double>& aPauses,
                     std::vector<double>& aStops) {
  // Two marks in time order, the second with a note inside; ends between pictures.
  const int s = 1500 + 650 * (aRound % 10);
  TProjectSpec spec;
  const int jumpEnd = s + 900 + 13 * aRound + 7;
  const int m2 = s + 1700;
  const int noteIni = m2 + 250 + 620 + 11 * aRound + 3;
  const int stopEnd = noteIni + 900 + 17 * aRound + 9;
  spec.marks = {{"Um", s, jumpEnd}, {"Dois", m2, stopEnd}};
  spec.groups = {PlayList({"Um", "Dois"})};
  spec.notes = {{"Nota", noteIni, noteIni + 40}};
  TRound round{jumpEnd, noteIni, stopEnd, &aJumps, &aPauses, &aStops};
  return Present(aFolder + QStringLiteral("/Quadros@Bench.mmrk"), spec, aTimer, aRate, round);
}

// Adjacent marks Um and Dois, then Tres to the end of the media (20 s).
bool RunEdges(const QString& aFolder, int aRound, bool aTimer, double aRate,
              std::vector<double>& aAdjacent, std::vector<double>& aMediaEnds) {
  const int s = 1500 + 650 * (aRound % 10);
  const int adjacentEnd = s + 900 + 13 * aRound + 7;
  TProjectSpec spec;
  spec.marks = {{"Um", s, adjacentEnd},
                {"Dois", adjacentEnd + 1, adjacentEnd + 800},
                {"Tres", 18300 + 10 * aRound, 20000}};
  spec.groups = {PlayList({"Um", "Dois", "Tres"})};
  TRound round;
  round.FJumpEnd = adjacentEnd;
  round.FAdjacent = &aAdjacent;
  round.FMediaEnds = &aMediaEnds;
  return Present(aFolder + QStringLiteral("/Bordas@Bench.mmrk"), spec, aTimer, aRate, round);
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
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(aArgc, aArgv);
  const int rounds = aArgc > 1 ? std::max(1, atoi(aArgv[1])) : 10;

  std::printf("Cost of one pass when nothing changes (us: min / median / max of 2001 passes; "
              "the first pass after an entry is shown, which resolves the names, in the last "
              "column)\n\n");
  std::printf("| entries and notes | position | min / median / max (us) | first pass (us) |\n");
  std::printf("|---|---|---|---|\n");
  for (int count : {100, 1000, 10000})
    PassCost(count);

  QTemporaryDir dir;
  if (!QFile::copy(QStringLiteral(OD_TEST_DATA "/media/frames.mp4"),
                   dir.filePath(QStringLiteral("Quadros.mp4"))) ||
      !QFile::copy(QStringLiteral(OD_TEST_DATA "/media/frames.mp4"),
                   dir.filePath(QStringLiteral("Bordas.mp4")))) {
    std::printf("cannot copy the test media\n");
    return 1;
  }
  QLoggingCategory::setFilterRules(QStringLiteral("od.playback.debug=true"));
  qInstallMessageHandler(OnTrace);
  constexpr double kRates[] = {1.0, 1.5, 2.0};
  constexpr int kRateCount = int(std::size(kRates));
  std::vector<double> jumps[kRateCount][2], pauses[kRateCount][2], stops[kRateCount][2],
      adjacent[kRateCount][2], mediaEnds[kRateCount][2];
  const char* modes[2] = {"timer", "reports"};
  for (int k = 0; k < kRateCount; ++k)
    for (int mode = 0; mode < 2; ++mode)
      for (int r = 0; r < rounds; ++r) {
        const double rate = kRates[k];
        if (!RunPresentation(dir.path(), r, mode == 0, rate, jumps[k][mode], pauses[k][mode],
                             stops[k][mode]))
          std::fprintf(stderr, "presentation %d (%s, %gx) did not end\n", r, modes[mode], rate);
        if (!RunEdges(dir.path(), r, mode == 0, rate, adjacent[k][mode], mediaEnds[k][mode]))
          std::fprintf(stderr, "edges %d (%s, %gx) did not end\n", r, modes[mode], rate);
      }
  qInstallMessageHandler(nullptr);

  std::printf("\nLateness of the boundaries, frame-numbered video at 25 pictures/s, at each speed "
              "(picture start less the boundary, in media time; negative is early)\n\n");
  std::printf("| boundary | mode | speed | n | ms min / median / max | pictures min / median / "
              "max |\n");
  std::printf("|---|---|---|---|---|---|\n");
  for (int mode = 0; mode < 2; ++mode)
    for (int k = 0; k < kRateCount; ++k) {
      PrintLateness("jump", modes[mode], kRates[k], jumps[k][mode]);
      PrintLateness("note pause", modes[mode], kRates[k], pauses[k][mode]);
      PrintLateness("final stop", modes[mode], kRates[k], stops[k][mode]);
      PrintLateness("adjacent", modes[mode], kRates[k], adjacent[k][mode]);
      PrintLateness("media end", modes[mode], kRates[k], mediaEnds[k][mode]);
    }
  return 0;
}
