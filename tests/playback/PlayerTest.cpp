// The media player control with the real libvlc (its memory video output, the dummy audio
// output), on Qt's offscreen platform.
// Waits are bounded and generous: the machine running the tests may be loaded.

#include "../support/SmallDisk.h"
#include "../support/Waits.h"
#include "FrameBars.h"
#include "MediaClock.h"
#include "playback/TPasLibVlcPlayer.h"
#include "playback/TVideoSurface.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>

namespace od {

namespace {

using TState = TPasLibVlcPlayer::TPlayerState;

constexpr int kWait = 15000; // ms; far beyond what any step takes on an idle machine
// libvlc may land a seek, and report it, a picture or two before the time asked for.
constexpr qint64 kSeekSlack = 100;

QString Media(const char* aName) {
  return QString(OD_TEST_DATA "/media/") + aName;
}

qint64 TimeAt(const QSignalSpy& aSpy, qsizetype aIndex) {
  return aSpy.at(aIndex).at(0).toLongLong();
}

class PlayerTest : public testing::Test {
protected:
  TPasLibVlcPlayer player;
  // The number of the picture presented last, -1 before the first.
  int FShownFrame = -1;

  void TapFrames() {
    QObject::connect(&player, &TPasLibVlcPlayer::OnPicturePresented, &player,
                     [this] { FShownFrame = FrameNumberOf(player.PresentedPicture()); });
  }
  // Plays aName and waits until it plays and its time has been reported once; the caller
  // stops on a failure through ASSERT_NO_FATAL_FAILURE.
  void PlayAndWait(const char* aName) {
    QSignalSpy times(&player, &TPasLibVlcPlayer::OnMediaPlayerTimeChanged);
    player.Play(Media(aName));
    ASSERT_TRUE(QTest::qWaitFor([&] { return player.IsPlay() && !times.isEmpty(); }, kWait));
  }
};

struct TPlayCase {
  const char* FName;
  qint64 FLength;
};
void PrintTo(const TPlayCase& aCase, std::ostream* aOut) {
  *aOut << aCase.FName;
}

class PlayReports : public PlayerTest, public testing::WithParamInterface<TPlayCase> {};

TEST_P(PlayReports, GrowingTimesOnTheUiThreadAndTheLength) {
  QSignalSpy times(&player, &TPasLibVlcPlayer::OnMediaPlayerTimeChanged);
  QSignalSpy lengths(&player, &TPasLibVlcPlayer::OnMediaPlayerLengthChanged);
  bool offThread = false;
  QObject::connect(&player, &TPasLibVlcPlayer::OnMediaPlayerTimeChanged, &player,
                   [&] { offThread = offThread || QThread::currentThread() != qApp->thread(); });
  player.Play(Media(GetParam().FName));
  ASSERT_TRUE(QTest::qWaitFor([&] { return times.size() >= 3; }, kWait)) << times.size();
  EXPECT_FALSE(offThread);
  for (qsizetype i = 1; i < times.size(); ++i)
    EXPECT_GT(TimeAt(times, i), TimeAt(times, i - 1)) << "report " << i;
  // An MP3's length is an estimate that libvlc refines as it reads.
  ASSERT_GE(lengths.size(), 1);
  const qint64 length = TimeAt(lengths, lengths.size() - 1);
  EXPECT_NEAR(length, GetParam().FLength, 150);
  for (qsizetype i = 1; i < lengths.size(); ++i)
    EXPECT_NE(TimeAt(lengths, i), TimeAt(lengths, i - 1)) << "only changes are reported";
  EXPECT_EQ(player.GetVideoLenInMs(), length);
  EXPECT_EQ(player.GetVideoLenStr("hh:mm:ss"),
            "00:00:" + QString::number(length / 1000).rightJustified(2, '0'));
}

// Audio-only files end early with the dummy audio output: three reports are all there is time for.
INSTANTIATE_TEST_SUITE_P(Media, PlayReports,
                         testing::Values(TPlayCase{"clip10.mp4", 10000},
                                         TPlayCase{"audio.mp3", 3000}),
                         [](const testing::TestParamInfo<TPlayCase>& aInfo) {
                           return aInfo.index == 0 ? "VideoWithAudio" : "AudioOnly";
                         });

TEST_F(PlayerTest, PauseAndResumeActOnlyInTheirStatesAndIsPlayFollows) {
  EXPECT_EQ(player.State(), TState::NothingSpecial);
  player.Pause();
  player.Resume();
  EXPECT_FALSE(player.IsPlay());
  EXPECT_EQ(player.GetVideoPosInMs(), 0);

  player.Play(Media("clip10.mp4"));
  EXPECT_NE(player.State(), TState::Paused);
  ASSERT_TRUE(QTest::qWaitFor([&] { return player.IsPlay(); }, kWait));
  player.Resume(); // not paused: nothing happens
  EXPECT_TRUE(player.IsPlay());

  player.Pause();
  EXPECT_FALSE(player.IsPlay());
  EXPECT_EQ(player.State(), TState::Paused);
  player.Pause(); // already paused: nothing happens
  EXPECT_EQ(player.State(), TState::Paused);
  // Once libvlc has carried out the pause, the time stands still while other media plays on.
  TMediaClock clock;
  QSignalSpy times(&player, &TPasLibVlcPlayer::OnMediaPlayerTimeChanged);
  ASSERT_TRUE(clock.Wait(800));
  times.clear();
  const qint64 pausedAt = player.GetVideoPosInMs();
  ASSERT_TRUE(clock.Wait(700));
  EXPECT_EQ(player.GetVideoPosInMs(), pausedAt);
  EXPECT_EQ(times.size(), 0);

  player.Resume();
  EXPECT_TRUE(player.IsPlay());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !times.isEmpty(); }, kWait));
  EXPECT_GT(TimeAt(times, 0), pausedAt);

  player.Stop();
  EXPECT_FALSE(player.IsPlay());
  EXPECT_EQ(player.State(), TState::Stopped);
  EXPECT_EQ(player.GetVideoPosInMs(), 0);
  player.Resume(); // stopped: nothing happens
  EXPECT_FALSE(player.IsPlay());
}

TEST_F(PlayerTest, StopReturnsStoppedAndTheStoppedReportFollowsOnce) {
  ASSERT_NO_FATAL_FAILURE(PlayAndWait("clip10.mp4"));
  QSignalSpy stopped(&player, &TPasLibVlcPlayer::OnMediaPlayerStopped);
  QSignalSpy times(&player, &TPasLibVlcPlayer::OnMediaPlayerTimeChanged);
  player.Stop();
  EXPECT_FALSE(player.IsPlay());
  EXPECT_EQ(stopped.size(), 0); // follows: raised from the event loop
  ASSERT_TRUE(QTest::qWaitFor([&] { return !stopped.isEmpty(); }, kWait));
  player.Stop();
  ASSERT_TRUE(RunQueued()); // what the second stop could have owed
  EXPECT_EQ(stopped.size(), 1);
  EXPECT_EQ(times.size(), 0); // nothing is reported about a media that has stopped
}

// Stop in every state of a media returns with the player stopped, without waiting on the UI
// thread for it: the media's stop is the last thing reported about it, ahead of everything about
// the media played next.
TEST_F(PlayerTest, StopInAnyStateLeavesNothingOfTheMediaBehind) {
  struct TCase {
    const char* name;
    std::function<void()> reach;
  };
  const TCase cases[] = {
      {"opening", [this] { player.Play(Media("clip10.mp4")); }},
      {"playing", [this] { PlayAndWait("clip10.mp4"); }},
      {"paused",
       [this] {
         ASSERT_NO_FATAL_FAILURE(PlayAndWait("clip10.mp4"));
         player.Pause();
         ASSERT_EQ(player.State(), TState::Paused);
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(c.reach());
    QString order; // S: stopped, L<seconds>: a length, T: a time
    const QList<QMetaObject::Connection> recorders{
        QObject::connect(&player, &TPasLibVlcPlayer::OnMediaPlayerStopped, [&] { order += 'S'; }),
        QObject::connect(&player, &TPasLibVlcPlayer::OnMediaPlayerLengthChanged,
                         [&](qint64 aLength) {
                           order += QStringLiteral("L") + QString::number(aLength / 1000);
                         }),
        QObject::connect(&player, &TPasLibVlcPlayer::OnMediaPlayerTimeChanged,
                         [&] { order += 'T'; })};
    player.Stop();
    EXPECT_EQ(player.State(), TState::Stopped);
    EXPECT_FALSE(player.HasMedia());
    // The next media (20 s long) is reported once the stop has been.
    player.Play(Media("frames.mp4"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return order.contains('T') && order.contains('L'); }, kWait));
    for (const QMetaObject::Connection& recorder : recorders)
      QObject::disconnect(recorder);
    EXPECT_TRUE(order.startsWith("S")) << order.toStdString();
    EXPECT_EQ(order.count('S'), 1) << order.toStdString();
    EXPECT_FALSE(order.contains("L10")) << order.toStdString();
    EXPECT_TRUE(order.contains("L20")) << order.toStdString();
    QSignalSpy stopped(&player, &TPasLibVlcPlayer::OnMediaPlayerStopped);
    player.Stop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !stopped.isEmpty(); }, kWait));
  }
}

TEST_F(PlayerTest, MediaPlayedToItsEndReportsTheEndThenStoppedOnce) {
  QSignalSpy ended(&player, &TPasLibVlcPlayer::OnMediaPlayerEndReached);
  QSignalSpy stopped(&player, &TPasLibVlcPlayer::OnMediaPlayerStopped);
  QSignalSpy errors(&player, &TPasLibVlcPlayer::OnMediaPlayerError);
  std::vector<int> order;
  QObject::connect(&player, &TPasLibVlcPlayer::OnMediaPlayerEndReached,
                   [&] { order.push_back(1); });
  QObject::connect(&player, &TPasLibVlcPlayer::OnMediaPlayerStopped, [&] { order.push_back(2); });
  player.Play(Media("audio.mp3"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !stopped.isEmpty(); }, kWait));
  EXPECT_FALSE(player.IsPlay());
  player.Stop(); // after the end: no second report
  ASSERT_TRUE(RunQueued());
  EXPECT_EQ(order, std::vector<int>({1, 2}));
  EXPECT_EQ(errors.size(), 0);
}

TEST_F(PlayerTest, SeekWhenNotPlayingReportsTheNewTimeInsideTheCall) {
  ASSERT_NO_FATAL_FAILURE(PlayAndWait("clip10.mp4"));
  QSignalSpy times(&player, &TPasLibVlcPlayer::OnMediaPlayerTimeChanged);
  player.SetVideoPosInMs(2000); // playing: reported later by libvlc
  EXPECT_EQ(times.size(), 0);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !times.isEmpty(); }, kWait));
  EXPECT_GE(TimeAt(times, 0), 2000 - kSeekSlack);
  EXPECT_LT(TimeAt(times, 0), 4000);

  player.Pause();
  times.clear();
  player.SetVideoPosInMs(6000);
  ASSERT_EQ(times.size(), 1);
  EXPECT_EQ(TimeAt(times, 0), 6000);
  EXPECT_EQ(player.GetVideoPosInMs(), 6000);
  player.SetVideoPosInMs(-40); // counts as 0
  ASSERT_EQ(times.size(), 2);
  EXPECT_EQ(TimeAt(times, 1), 0);
  player.SetVideoPosInMs(7000);
  player.Resume();
  ASSERT_TRUE(QTest::qWaitFor([&] { return TimeAt(times, times.size() - 1) > 7000; }, kWait));
  EXPECT_LT(TimeAt(times, times.size() - 1), 9500);
}

TEST_F(PlayerTest, SeekRightAfterPlayTakesEffect) {
  TapFrames();
  QSignalSpy times(&player, &TPasLibVlcPlayer::OnMediaPlayerTimeChanged);
  player.Play(Media("frames.mp4"));
  player.SetVideoPosInMs(8000);
  ASSERT_EQ(times.size(), 1); // not playing yet: reported inside the call
  EXPECT_EQ(TimeAt(times, 0), 8000);
  ASSERT_TRUE(QTest::qWaitFor([&] { return FShownFrame >= 0; }, kWait));
  // The first picture shown is the one at 8 s (25 pictures a second, so picture 200; libvlc
  // may land a picture or two early), not the first one.
  const int first = FShownFrame;
  EXPECT_GE(first, 195);
  EXPECT_LE(first, 260); // a loaded machine may drop the first pictures as late
  ASSERT_TRUE(QTest::qWaitFor([&] { return times.size() >= 2; }, kWait));
  EXPECT_GE(TimeAt(times, 1), 8000 - kSeekSlack);
}

TEST_F(PlayerTest, PlayOfAnotherFileWhilePlayingStopsTheFirstAndStartsTheSecond) {
  ASSERT_NO_FATAL_FAILURE(PlayAndWait("clip10.mp4"));
  QSignalSpy lengths(&player, &TPasLibVlcPlayer::OnMediaPlayerLengthChanged);
  QSignalSpy times(&player, &TPasLibVlcPlayer::OnMediaPlayerTimeChanged);
  QString order; // S: stopped, T: time, L: length
  QObject::connect(&player, &TPasLibVlcPlayer::OnMediaPlayerStopped, [&] { order += 'S'; });
  QObject::connect(&player, &TPasLibVlcPlayer::OnMediaPlayerTimeChanged, [&] { order += 'T'; });
  QObject::connect(&player, &TPasLibVlcPlayer::OnMediaPlayerLengthChanged, [&] { order += 'L'; });
  player.Play(Media("frames.mp4"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return player.IsPlay() && times.size() >= 2; }, kWait));
  ASSERT_TRUE(RunQueued());
  // The first file's stop comes first, once; then only the second file is reported.
  EXPECT_TRUE(order.startsWith("S")) << order.toStdString();
  EXPECT_EQ(order.count('S'), 1) << order.toStdString();
  ASSERT_EQ(lengths.size(), 1);
  EXPECT_NEAR(TimeAt(lengths, 0), 20000, 100);
  EXPECT_LT(TimeAt(times, 0), 3000); // from the beginning
}

TEST_F(PlayerTest, HandlersMayStopOrPlayAgain) {
  // As the playback monitor does: a time report past a point stops the player.
  QSignalSpy stopped(&player, &TPasLibVlcPlayer::OnMediaPlayerStopped);
  QSignalSpy times(&player, &TPasLibVlcPlayer::OnMediaPlayerTimeChanged);
  auto stopper = QObject::connect(&player, &TPasLibVlcPlayer::OnMediaPlayerTimeChanged, &player,
                                  [&] { player.Stop(); });
  player.Play(Media("clip10.mp4"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !stopped.isEmpty(); }, kWait));
  QObject::disconnect(stopper);
  EXPECT_EQ(times.size(), 1);
  EXPECT_FALSE(player.IsPlay());

  // As the viewer may do through the project manager: the stopped report opens a media.
  auto opener = QObject::connect(&player, &TPasLibVlcPlayer::OnMediaPlayerStopped, &player,
                                 [&] { player.Play(Media("frames.mp4")); });
  player.Play(Media("clip10.mp4"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return player.IsPlay(); }, kWait));
  player.Stop();
  ASSERT_TRUE(QTest::qWaitFor([&] { return stopped.size() >= 2; }, kWait));
  QObject::disconnect(opener);
  times.clear();
  ASSERT_TRUE(QTest::qWaitFor([&] { return player.IsPlay() && !times.isEmpty(); }, kWait));
  EXPECT_NEAR(player.GetVideoLenInMs(), 20000, 100);
  EXPECT_EQ(stopped.size(), 2);
}

struct TFailCase {
  const char* FLabel;
  QString FPath;
};
void PrintTo(const TFailCase& aCase, std::ostream* aOut) {
  *aOut << aCase.FLabel;
}

class PlayFailure : public PlayerTest, public testing::WithParamInterface<TFailCase> {};

TEST_P(PlayFailure, IsReportedOnceAndThePlayerGoesOn) {
  QSignalSpy errors(&player, &TPasLibVlcPlayer::OnMediaPlayerError);
  player.Play(GetParam().FPath);
  player.SetVideoPosInMs(1500); // as a caller resuming a project does
  EXPECT_EQ(errors.size(), 0);  // reported once the caller has returned
  ASSERT_TRUE(QTest::qWaitFor([&] { return !errors.isEmpty(); }, kWait));
  EXPECT_TRUE(errors.at(0).at(0).toString().contains(QFileInfo(GetParam().FPath).fileName()))
      << errors.at(0).at(0).toString().toStdString();
  EXPECT_FALSE(player.IsPlay());
  EXPECT_EQ(player.GetVideoPosInMs(), 0);
  ASSERT_NO_FATAL_FAILURE(PlayAndWait("clip10.mp4"));
  ASSERT_TRUE(RunQueued());
  EXPECT_EQ(errors.size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Files, PlayFailure,
                         testing::Values(TFailCase{"Missing", Media("nao-existe.mp4")},
                                         TFailCase{"Corrupt", Media("corrupt.mp4")},
                                         TFailCase{"NotMedia", Media("notmedia.mp4")},
                                         TFailCase{"Folder", Media("")}),
                         [](const testing::TestParamInfo<TFailCase>& aInfo) {
                           return aInfo.param.FLabel;
                         });

struct TDestroyCase {
  const char* FLabel;
  int FReports; // time reports to wait for before the player is destroyed
  bool FPaused;
};
void PrintTo(const TDestroyCase& aCase, std::ostream* aOut) {
  *aOut << aCase.FLabel;
}

class DestroyPlayer : public testing::TestWithParam<TDestroyCase> {};

TEST_P(DestroyPlayer, WhilePlayingLeavesNoReportBehind) {
  TVideoSurface surface;
  auto* player = new TPasLibVlcPlayer;
  player->SetVideoSurface(&surface);
  int frames = 0;
  QObject::connect(player, &TPasLibVlcPlayer::OnPicturePresented, [&] { ++frames; });
  int reports = 0;
  QObject::connect(player, &TPasLibVlcPlayer::OnMediaPlayerTimeChanged, [&] { ++reports; });
  player->Play(Media("clip10.mp4"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return reports >= GetParam().FReports; }, kWait));
  if (GetParam().FPaused) player->Pause();
  delete player;
  const int framesAtDeath = frames;
  EXPECT_TRUE(surface.Picture().isNull());
  // Reports posted before the player went must not reach it; nothing is drawn any more (libvlc's
  // video thread has ended with the player).
  ASSERT_TRUE(RunQueued());
  EXPECT_EQ(frames, framesAtDeath);
  EXPECT_TRUE(surface.Picture().isNull());
}

INSTANTIATE_TEST_SUITE_P(Moments, DestroyPlayer,
                         testing::Values(TDestroyCase{"RightAfterPlay", 0, false},
                                         TDestroyCase{"Playing", 1, false},
                                         TDestroyCase{"JustPaused", 1, true}),
                         [](const testing::TestParamInfo<TDestroyCase>& aInfo) {
                           return aInfo.param.FLabel;
                         });

// Whatever the player was doing, Play starts the new media from its beginning and plays it: the
// media before is reported stopped once and never taken for a failure, and a pause or a seek
// asked of it does not carry over to the new one.
struct TReplayCase {
  const char* FLabel;
  // Brings the player to the state the case starts from.
  std::function<void(TPasLibVlcPlayer&)> FBefore;
  // Stopped reports owed for the media before once the new one plays.
  int FStopped;
};
void PrintTo(const TReplayCase& aCase, std::ostream* aOut) {
  *aOut << aCase.FLabel;
}

// Plays aName until its time has been reported once.
bool StartPlaying(TPasLibVlcPlayer& aPlayer, const char* aName) {
  QSignalSpy times(&aPlayer, &TPasLibVlcPlayer::OnMediaPlayerTimeChanged);
  aPlayer.Play(Media(aName));
  return QTest::qWaitFor([&] { return aPlayer.IsPlay() && !times.isEmpty(); }, kWait);
}

class Replay : public PlayerTest, public testing::WithParamInterface<TReplayCase> {};

TEST_P(Replay, TheNewMediaPlaysFromItsBeginning) {
  ASSERT_NO_FATAL_FAILURE(GetParam().FBefore(player));
  QSignalSpy times(&player, &TPasLibVlcPlayer::OnMediaPlayerTimeChanged);
  QSignalSpy lengths(&player, &TPasLibVlcPlayer::OnMediaPlayerLengthChanged);
  QSignalSpy stopped(&player, &TPasLibVlcPlayer::OnMediaPlayerStopped);
  QSignalSpy errors(&player, &TPasLibVlcPlayer::OnMediaPlayerError);
  player.Play(Media("frames.mp4"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return player.IsPlay() && !times.isEmpty(); }, kWait))
      << int(player.State());
  EXPECT_EQ(player.State(), TState::Playing);
  EXPECT_LT(TimeAt(times, 0), 3000);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !lengths.isEmpty(); }, kWait));
  EXPECT_NEAR(TimeAt(lengths, lengths.size() - 1), 20000, 100);
  EXPECT_EQ(stopped.size(), GetParam().FStopped);
  EXPECT_EQ(errors.size(), 0) << errors.value(0).value(0).toString().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Before, Replay,
    testing::Values(
        TReplayCase{"AnotherPlayNotStartedYet",
                    [](TPasLibVlcPlayer& aPlayer) { aPlayer.Play(Media("clip10.mp4")); }, 1},
        TReplayCase{"APause",
                    [](TPasLibVlcPlayer& aPlayer) {
                      ASSERT_TRUE(StartPlaying(aPlayer, "clip10.mp4"));
                      aPlayer.Pause();
                    },
                    1},
        TReplayCase{"ASeekWhilePaused",
                    [](TPasLibVlcPlayer& aPlayer) {
                      ASSERT_TRUE(StartPlaying(aPlayer, "clip10.mp4"));
                      aPlayer.Pause();
                      aPlayer.SetVideoPosInMs(8000);
                    },
                    1},
        TReplayCase{"TheEndOfTheMedia",
                    [](TPasLibVlcPlayer& aPlayer) {
                      QSignalSpy stopped(&aPlayer, &TPasLibVlcPlayer::OnMediaPlayerStopped);
                      aPlayer.Play(Media("audio.mp3"));
                      ASSERT_TRUE(QTest::qWaitFor([&] { return !stopped.isEmpty(); }, kWait));
                    },
                    0},
        TReplayCase{"AFailure",
                    [](TPasLibVlcPlayer& aPlayer) {
                      QSignalSpy errors(&aPlayer, &TPasLibVlcPlayer::OnMediaPlayerError);
                      aPlayer.Play(Media("corrupt.mp4"));
                      ASSERT_TRUE(QTest::qWaitFor([&] { return !errors.isEmpty(); }, kWait));
                    },
                    0}),
    [](const testing::TestParamInfo<TReplayCase>& aInfo) { return aInfo.param.FLabel; });

// The pictures presented while the media plays are the media's own, each a new one, in the
// order of the media, each with the time libvlc asked for it; the surface draws the one
// presented last. Stopping takes the picture away.
TEST_F(PlayerTest, PresentsTheMediasPicturesInOrderToItsSurface) {
  TVideoSurface surface;
  player.SetVideoSurface(&surface);
  struct TShown {
    int FFrame;
    quint64 FSerial;
    qint64 FDisplayNs;
  };
  std::vector<TShown> shown;
  bool drawn = true;
  QObject::connect(&player, &TPasLibVlcPlayer::OnPicturePresented, &player, [&] {
    const TVideoPicture& picture = player.PresentedPicture();
    shown.push_back({FrameNumberOf(picture), picture.Serial(), picture.DisplayNs()});
    drawn = drawn && surface.Picture().Is(picture);
  });
  player.Play(Media("frames.mp4"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return shown.size() >= 20; }, kWait)) << shown.size();
  EXPECT_TRUE(drawn);
  EXPECT_EQ(surface.Shape(), QSize(192, 32));
  for (size_t i = 1; i < shown.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_GT(shown[i].FFrame, shown[i - 1].FFrame);
    EXPECT_GT(shown[i].FSerial, shown[i - 1].FSerial);
    EXPECT_GT(shown[i].FDisplayNs, shown[i - 1].FDisplayNs);
  }
  // From the first pictures of the media on.
  EXPECT_LT(shown.front().FFrame, 25);

  player.Stop();
  EXPECT_TRUE(player.PresentedPicture().isNull());
  EXPECT_TRUE(surface.Picture().isNull());
  const size_t atStop = shown.size();
  ASSERT_TRUE(RunQueued());
  EXPECT_EQ(shown.size(), atStop);
  QTemporaryDir dir;
  EXPECT_FALSE(player.TakeSnapshot(dir.filePath("after-stop.png")));
  EXPECT_FALSE(QFile::exists(dir.filePath("after-stop.png")));
}

// Paused, the picture held stays presented, and libvlc showing it again and again (every 80 ms
// or so) presents nothing new; a snapshot writes that very picture, and asks nothing of libvlc.
TEST_F(PlayerTest, PausedTheHeldPictureStaysAndIsWhatASnapshotSaves) {
  TapFrames();
  int presented = 0;
  QObject::connect(&player, &TPasLibVlcPlayer::OnPicturePresented, &player, [&] { ++presented; });
  player.Play(Media("frames.mp4"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return FShownFrame >= 25; }, kWait));
  player.Pause();
  // The pause reaches libvlc's pictures a picture or two later; then nothing comes any more.
  TMediaClock clock;
  ASSERT_TRUE(clock.Wait(500));
  const int settled = presented;
  const int held = FShownFrame;
  ASSERT_TRUE(clock.Wait(1000));
  EXPECT_EQ(presented, settled);
  EXPECT_EQ(FShownFrame, held);

  QTemporaryDir dir;
  const QString path = dir.filePath("held.png");
  ASSERT_TRUE(player.TakeSnapshot(path));
  const QImage saved(path, "PNG");
  EXPECT_EQ(saved.size(), QSize(192, 32));
  EXPECT_EQ(FrameNumberOf(saved), held);
}

// A snapshot that does not fit on the disk fails, and the file made for its name stays as it was
// (empty, for the viewer to remove), with nothing beside it; once there is room it is written.
TEST_F(PlayerTest, ASnapshotOnAFullDiskFailsAndLeavesTheFileAsItWas) {
  TSmallDisk disk(16384);
  OD_SKIP_WITHOUT_SMALL_DISK(disk);
  TapFrames();
  player.Play(Media("frames.mp4"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return FShownFrame >= 25; }, kWait));
  player.Pause();
  const QString path = disk.Path("held.png");
  ASSERT_TRUE(disk.Fill("held.png", 0));
  // Every page taken.
  disk.Fill("filler", 16384);
  const QStringList before = QDir(QFileInfo(path).absolutePath())
                                 .entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
  ASSERT_EQ(before, QStringList({"filler", "held.png"}));

  EXPECT_FALSE(player.TakeSnapshot(path));
  EXPECT_EQ(QFileInfo(path).size(), 0);
  EXPECT_EQ(QDir(QFileInfo(path).absolutePath())
                .entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name),
            before);

  ASSERT_TRUE(QFile::remove(disk.Path("filler")));
  ASSERT_TRUE(player.TakeSnapshot(path));
  EXPECT_EQ(QImage(path, "PNG").size(), QSize(192, 32));
}

// The picture's shape is the video's with its pixels' aspect applied and turned as the media
// says, as libvlc's own output showed it; snapshots are saved in that shape. Media without video
// presents no picture.
struct TShapeCase {
  const char* FLabel;
  const char* FMedia;
  QSize FShape;
  // Where the white half of the picture lies in the snapshot ("left", "bottom").
  const char* FWhite;
};
void PrintTo(const TShapeCase& aCase, std::ostream* aOut) {
  *aOut << aCase.FLabel;
}

class PictureShape : public PlayerTest, public testing::WithParamInterface<TShapeCase> {};

TEST_P(PictureShape, FollowsTheVideoTrack) {
  const TShapeCase& c = GetParam();
  TVideoSurface surface;
  player.SetVideoSurface(&surface);
  QSignalSpy stopped(&player, &TPasLibVlcPlayer::OnMediaPlayerStopped);
  QSignalSpy presented(&player, &TPasLibVlcPlayer::OnPicturePresented);
  player.Play(Media(c.FMedia));
  if (c.FShape.isEmpty()) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return !stopped.isEmpty(); }, kWait));
    EXPECT_EQ(presented.size(), 0);
    EXPECT_TRUE(player.VideoShape().isEmpty());
    return;
  }
  ASSERT_TRUE(QTest::qWaitFor([&] { return presented.size() >= 3; }, kWait));
  EXPECT_EQ(player.VideoShape(), c.FShape);
  EXPECT_EQ(surface.Shape(), c.FShape);
  // libvlc turns the pictures itself.
  const QSize size = player.PresentedPicture().Size();
  EXPECT_EQ(size.width() > size.height(), c.FShape.width() > c.FShape.height())
      << size.width() << "x" << size.height();
  QTemporaryDir dir;
  const QString path = dir.filePath("shape.png");
  ASSERT_TRUE(player.TakeSnapshot(path));
  const QImage saved(path, "PNG");
  ASSERT_EQ(saved.size(), c.FShape);
  if (!c.FWhite) return;
  const QString white = QString::fromLatin1(c.FWhite);
  const QPoint near = white == "left" ? QPoint(saved.width() / 8, saved.height() / 2)
                                      : QPoint(saved.width() / 2, saved.height() * 7 / 8);
  const QPoint far = QPoint(saved.width() - 1 - near.x(), saved.height() - 1 - near.y());
  EXPECT_GT(qGray(saved.pixel(near)), 200);
  EXPECT_LT(qGray(saved.pixel(far)), 50);
}

INSTANTIATE_TEST_SUITE_P(
    Media, PictureShape,
    testing::Values(TShapeCase{"Square", "clip10.mp4", QSize(128, 96), nullptr},
                    TShapeCase{"Anamorphic", "anamorphic.mp4", QSize(128, 48), "left"},
                    TShapeCase{"Turned", "turned.mp4", QSize(32, 64), "bottom"},
                    TShapeCase{"NoVideo", "audio.mp3", QSize(), nullptr}),
    [](const testing::TestParamInfo<TShapeCase>& aInfo) { return aInfo.param.FLabel; });

} // namespace

} // namespace od
