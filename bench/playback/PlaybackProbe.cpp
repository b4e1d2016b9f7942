// Timing probe of the media player control, headless (libvlc's dummy audio output; the pictures
// are the ones the player presents, as its video surface would draw them). It plays a file whose
// every picture shows its own number (tests/data/media/frames.mp4 by default; see make-media.sh
// there) and prints, as min / median / max:
//   - the interval between time reports, and how far the reported time is ahead of the
//     picture on screen when the report arrives;
//   - the seek latency: from the SetVideoPosInMs call to the first picture at the target;
//   - for a list of segment ends, how late a pause lands (picture on screen after the pause,
//     less the end) when it acts on time reports alone, and when it acts on a precise timer
//     scheduled from the latest report;
//   - for a pause, and for a seek far away, given at a set delay after a picture came on
//     screen: how many pictures on the held picture, or the last one shown before the pictures
//     of the target, is.
//
//   playback_probe [media file [pictures per second [speed]]]

#include "../../tests/support/PrivateHome.h"
#include "../support/BenchSupport.h"
#include "FrameBars.h"
#include "playback/TPasLibVlcPlayer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>
#include <vector>

namespace od {

namespace {

void Wait(int aMs) {
  WaitUntil([] { return false; }, aMs);
}

void Print(const char* aWhat, std::vector<double> aValues, const char* aUnit) {
  PrintMinMedianMax(aWhat, std::move(aValues), aUnit, 46);
}

// What the player presented; written on the UI thread as each picture is presented.
struct TScreen {
  std::atomic<int> FShown{-1};
  std::atomic<int> FWantFrom{1 << 30};
  std::atomic<int> FWantTo{-1};
  std::atomic<qint64> FHitNs{0};
  std::atomic<int> FHitFrame{-1};

  std::atomic<qint64> FShownNs{0};
  // Every picture shown, in order.
  static constexpr int kLog = 1 << 14;
  int FLog[kLog];
  std::atomic<int> FLogged{0};

  void Shown(int aFrame) {
    FShownNs = NowNs();
    const int n = FLogged;
    FLog[n % kLog] = aFrame;
    FLogged = n + 1;
    FShown = aFrame;
    if (FHitNs == 0 && aFrame >= FWantFrom && aFrame <= FWantTo) {
      FHitFrame = aFrame;
      FHitNs = NowNs();
    }
  }
  void Want(int aFrom, int aTo) {
    FHitNs = 0;
    FWantTo = -1;
    FWantFrom = aFrom;
    FWantTo = aTo;
  }
};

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
  const QString file =
      aArgc > 1 ? QString::fromLocal8Bit(aArgv[1]) : QString(OD_TEST_DATA "/media/frames.mp4");
  const double fps = aArgc > 2 ? std::atof(aArgv[2]) : 25.0;
  const double rate = aArgc > 3 ? std::atof(aArgv[3]) : 1.0;
  const double frameMs = 1000.0 / fps;
  auto msOf = [frameMs](int aFrame) { return aFrame * frameMs; };
  auto frameOf = [frameMs](qint64 aMs) { return int(aMs / frameMs + 0.5); };

  TScreen screen;
  TPasLibVlcPlayer player;
  QObject::connect(&player, &TPasLibVlcPlayer::OnPicturePresented,
                   [&screen, &player] { screen.Shown(FrameNumberOf(player.PresentedPicture())); });
  QString failure;
  QObject::connect(&player, &TPasLibVlcPlayer::OnMediaPlayerError,
                   [&failure](const QString& aText) { failure = aText; });

  // Time reports: interval, and the reported time less the time of the picture on screen.
  std::vector<double> intervals, leads;
  qint64 lastReportNs = 0;
  bool collectReports = true;
  // The segment-end experiment, armed per run.
  enum class TMethod { None, Reports, Timer } armed = TMethod::None;
  qint64 segmentEnd = 0;
  QTimer endTimer;
  endTimer.setSingleShot(true);
  endTimer.setTimerType(Qt::PreciseTimer);
  auto pauseAtEnd = [&] {
    armed = TMethod::None;
    endTimer.stop();
    player.Pause();
  };
  QObject::connect(&endTimer, &QTimer::timeout, pauseAtEnd);
  QObject::connect(&player, &TPasLibVlcPlayer::OnMediaPlayerTimeChanged, [&](qint64 aTime) {
    const qint64 now = NowNs();
    if (collectReports && player.IsPlay()) {
      if (lastReportNs) intervals.push_back((now - lastReportNs) / 1e6);
      if (screen.FShown >= 0) leads.push_back(aTime - msOf(screen.FShown));
      lastReportNs = now;
    }
    if (armed == TMethod::None) return;
    if (aTime >= segmentEnd)
      pauseAtEnd();
    else if (armed == TMethod::Timer)
      endTimer.start(int(segmentEnd - aTime));
  });

  std::printf("playback probe: %s, %.2f pictures/s, Qt platform %s\n", qPrintable(file), fps,
              qPrintable(QGuiApplication::platformName()));
  player.SetRate(rate);
  player.Play(file);
  if (!WaitUntil([&] { return (player.IsPlay() && screen.FShown >= 0) || !failure.isEmpty(); },
                 20000) ||
      !failure.isEmpty()) {
    std::printf("cannot play: %s\n", qPrintable(failure));
    return 1;
  }
  const qint64 length = player.GetVideoLenInMs();
  Wait(8000);
  collectReports = false;

  // Seeks while playing; the picture at the target is any from two before it (libvlc may land
  // that early) to half a second after it.
  std::vector<double> seeks, seekOffsets;
  const qint64 targets[] = {12000, 3000, 16000, 6000, 9500, 1500, 14000, 4500, 17500, 8000};
  for (qint64 target : targets) {
    if (target >= length - 1000) continue;
    const int frame = frameOf(target);
    screen.Want(frame - 2, frame + int(fps / 2));
    const qint64 start = NowNs();
    player.SetVideoPosInMs(target);
    if (WaitUntil([&] { return screen.FHitNs != 0; }, 5000)) {
      seeks.push_back((screen.FHitNs - start) / 1e6);
      seekOffsets.push_back(msOf(screen.FHitFrame) - target);
    } else {
      std::printf("seek to %lld ms: the picture never came\n", static_cast<long long>(target));
    }
    Wait(300);
  }

  // Pauses at segment ends.
  std::vector<double> lateReports, lateTimer;
  // Spaced so that the ends fall at different phases of the report interval.
  const qint64 ends[] = {3000, 4630, 6270, 7910, 9550, 11190, 12830, 14470, 16110, 17750};
  for (TMethod method : {TMethod::Reports, TMethod::Timer}) {
    for (qint64 end : ends) {
      if (end >= length - 500) continue;
      // Start 2.5 s before the end, playing, with the picture there on screen.
      player.Pause();
      Wait(100);
      const int from = frameOf(end - 2500);
      screen.Want(from - 2, from + int(fps));
      player.SetVideoPosInMs(end - 2500);
      player.Resume();
      if (!WaitUntil([&] { return screen.FHitNs != 0 && player.IsPlay(); }, 5000)) continue;
      segmentEnd = end;
      armed = method;
      if (!WaitUntil([&] { return armed == TMethod::None; }, 6000)) {
        armed = TMethod::None;
        continue;
      }
      Wait(600); // the pause settles and the last picture stays on screen
      (method == TMethod::Reports ? lateReports : lateTimer).push_back(msOf(screen.FShown) - end);
    }
  }
  // A pause, or a seek far away, at a set delay after a picture came on screen: the picture
  // held, or the last one shown near it, less the picture on screen at the call.
  const int phases[] = {0, 5, 10, 15, 20, 25, 30, 35};
  for (const bool seek : {false, true}) {
    for (int phase : phases) {
      std::vector<double> offsets;
      for (int k = 0; k < 8; ++k) {
        player.Pause();
        Wait(100);
        const qint64 from = 2000 + 1500 * k;
        player.SetVideoPosInMs(from);
        player.Resume();
        Wait(700);
        // The next picture to come on screen, then the delay (busy: the timing is the point).
        const int before = screen.FShown;
        while (screen.FShown == before) {
        }
        const int at = screen.FShown;
        const int logged = screen.FLogged;
        const qint64 shownNs = screen.FShownNs;
        while (NowNs() - shownNs < phase * 1000000LL) {
        }
        if (seek)
          player.SetVideoPosInMs(from > 10000 ? 500 : 18000);
        else
          player.Pause();
        Wait(400);
        int last = at;
        for (int i = logged - 1; i < screen.FLogged; ++i) {
          const int f = screen.FLog[i % TScreen::kLog];
          if (f >= at - 3 && f <= at + 12) last = f;
        }
        offsets.push_back(last - at);
      }
      char what[64];
      std::snprintf(what, sizeof what, "%s %d ms into a picture: last less it",
                    seek ? "sought" : "paused", phase);
      Print(what, offsets, "pict");
    }
  }
  player.Stop();

  std::printf("\n%-46s %8s   %8s   %8s\n", "", "min", "median", "max");
  Print("interval between time reports", intervals, "ms");
  Print("reported time ahead of the picture on screen", leads, "ms");
  Print("seek latency, call to the picture at target", seeks, "ms");
  Print("picture landed after a seek, less the target", seekOffsets, "ms");
  Print("pause late at a segment end, reports alone", lateReports, "ms");
  Print("pause late at a segment end, timer", lateTimer, "ms");
  std::printf("(one picture = %.1f ms)\n", frameMs);
  return 0;
}
