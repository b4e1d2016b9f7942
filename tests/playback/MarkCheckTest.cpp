// The monitor's passes against a scripted player: the position, the playing state, and the
// seeks, pauses and stops are what the test sets and records; the marks and notes the monitor
// says are current are recorded from its signals. The project and its play state are real,
// read from files in a temporary folder.

#include "../support/PlaybackTrace.h"
#include "MonitorFixture.h"
#include "playback/TMarkCheck.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace od {

namespace {

// The player, scripted: a pause stops it playing, a stop or the end of the media ends the
// media, a Play opens it again from its start.
struct TScriptedPlayer : TMonitorPlayer {
  bool FPlaying = true;
  bool FMedia = true;
  qint64 FPos = 0;
  qint64 FLen = 0;
  std::vector<qint64> FSeeks;
  QStringList FPlays;
  int FStops = 0;
  int FPauses = 0;
  double FRate = 1.0;
  double FFrameMs = 0;
  qint64 FReportAgeNs = 0;
  // Run inside SetVideoPosInMs, as a report raised inside a seek.
  std::function<void(qint64)> FOnSeek;

  bool IsPlay() const override { return FPlaying; }
  bool HasMedia() const override { return FMedia; }
  qint64 GetVideoPosInMs() const override { return FPos; }
  qint64 GetVideoLenInMs() const override { return FLen; }
  double Rate() const override { return FRate; }
  double FrameMs() const override { return FFrameMs; }
  qint64 ReportAgeNs() const override { return FReportAgeNs; }
  void SetVideoPosInMs(qint64 aMs) override {
    FSeeks.push_back(aMs);
    FPos = aMs;
    if (FOnSeek) FOnSeek(aMs);
  }
  void Pause() override {
    if (!FPlaying) return;
    FPlaying = false;
    ++FPauses;
  }
  void Stop() override {
    ++FStops;
    FPlaying = false;
    FMedia = false;
  }
  void Play(const QString& aMrl) override {
    FPlays << aMrl;
    FPlaying = true;
    FMedia = true;
    FPos = 0;
  }
};

// A clock the test moves by hand, in nanoseconds.
struct TFakeClock {
  qint64 FNs = 1000000000;
  void Advance(qint64 aMs) { FNs += aMs * 1000000; }
};

// Marks A 1000-2000, B 3000-4000, C 5000-6000; notes given per case.
TProjectSpec ThreeMarks(const QList<TNoteSpec>& aNotes = {}) {
  TProjectSpec spec;
  spec.marks = {{"A", 1000, 2000}, {"B", 3000, 4000}, {"C", 5000, 6000}};
  spec.notes = aNotes;
  return spec;
}

// Marks that follow one another without a gap: A 1000-2000, B 2000-3000, C 3001-4000.
TProjectSpec Adjacent() {
  TProjectSpec spec;
  spec.marks = {{"A", 1000, 2000}, {"B", 2000, 3000}, {"C", 3001, 4000}};
  return spec;
}

struct TMonitorFixture : testing::Test {
  QTemporaryDir FDir;
  std::unique_ptr<TMarkInfo> FInfo;
  TMarkInfo* FCurrent = nullptr;
  TScriptedPlayer FPlayer;
  TFakeClock FClock;
  std::unique_ptr<TMarkMonitor> FMonitor;
  std::vector<int> FMarksShown;
  std::vector<int> FNotesShown;
  int FWalkEnds = 0;
  std::function<void(int)> FOnNote;

  void Load(const TProjectSpec& aSpec, const QStringList& aPlayList, int aPlayingIndex = 0) {
    const QString path = FDir.filePath(QStringLiteral("Aula@Teste.mmrk"));
    QFile::remove(path);
    WriteProject(path, aSpec);
    FInfo = LoadPlayState(path, aPlayList);
    FInfo->SetiPlayingIndex(aPlayingIndex);
    FInfo->SetiMediaFullName(FDir.filePath(QStringLiteral("Aula.mp4")));
    FCurrent = FInfo.get();
    FMonitor = std::make_unique<TMarkMonitor>(&FPlayer, [this] { return FCurrent; });
    FMonitor->SetClock([this] { return FClock.FNs; });
    QObject::connect(FMonitor.get(), &TMarkMonitor::MarkEntered,
                     [this](int aIndex) { FMarksShown.push_back(aIndex); });
    QObject::connect(FMonitor.get(), &TMarkMonitor::NoteReached, [this](int aNote) {
      FNotesShown.push_back(aNote);
      if (FOnNote) FOnNote(aNote);
    });
    QObject::connect(FMonitor.get(), &TMarkMonitor::WalkEnded, [this] { ++FWalkEnds; });
  }
  // The passes queued, and what they queued in turn (the end of the walk).
  static void Settle() {
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
  }
  // One report of aPos from the player, and the pass it queues.
  void Report(qint64 aPos) {
    FPlayer.FPos = aPos;
    FMonitor->TimeReported(aPos);
    Settle();
  }
  // The user moved the player to aPos.
  void UserSeek(qint64 aPos) {
    FPlayer.FPos = aPos;
    FMonitor->Seeked(aPos);
    Settle();
  }
  // The media played to its end, aLen long.
  void MediaEnds(qint64 aLen) {
    FPlayer.FLen = aLen;
    FPlayer.FPos = aLen;
    FPlayer.FPlaying = false;
    FPlayer.FMedia = false;
    FMonitor->EndReached();
    FMonitor->Stopped();
    Settle();
  }
  void Resume() {
    FPlayer.FPlaying = true;
    FMonitor->Played();
    QCoreApplication::processEvents();
  }
};

// ---------------------------------------------------------------------------------------------

struct TPassCase {
  const char* FName;
  TProjectSpec FSpec;
  QStringList FPlayList;
  int FPlayingIndex; // the entry current before the pass
  bool FPlaying;
  int FPos;
  std::vector<qint64> FSeeks;
  std::vector<int> FMarksShown;
  std::vector<int> FNotesShown;
  bool FEnds;
  int FPlayingIndexAfter;
  // Where the user moved the player before the pass (-1: nowhere), and how long before it (ms):
  // the player was not playing then (paused, or its media still opening), and the pass is the
  // first to find it playing.
  qint64 FUserSeek = -1;
  int FSeekAgo = 0;
  // Where the walk moved the player itself (a resume, -1: nowhere), from where it was playing,
  // and how long before the pass (FSeekAgo): the pass is the one queued by libvlc's next report,
  // of FPos, a time from before the move when it is the place it was moved from.
  qint64 FResumeAt = -1;
  qint64 FResumeFrom = 0;
};

using TPassTable = TMonitorFixture;

TEST_F(TPassTable, OnePassDecidesAsTheWalkSays) {
  const std::vector<TPassCase> cases = {
      {"empty play list", ThreeMarks(), {}, 0, true, 5500, {}, {}, {}, false, 0},
      {"before the current mark", ThreeMarks(), {"A", "B"}, 0, true, 500, {}, {}, {}, false, 0},
      {"inside the current mark", ThreeMarks(), {"A", "B"}, 0, true, 1500, {}, {0}, {}, false, 0},
      {"inside, name in another case",
       ThreeMarks(),
       {"a", "b"},
       0,
       true,
       1500,
       {},
       {0},
       {},
       false,
       0},
      {"past entry 0", ThreeMarks(), {"A", "B"}, 0, true, 2500, {3250}, {1}, {}, false, 1},
      {"past entry 0, entry 1 lies earlier in time",
       ThreeMarks(),
       {"C", "A", "B"},
       0,
       true,
       6100,
       {1250},
       {1},
       {},
       false,
       1},
      {"adjacent marks: the next one plays on without a seek",
       Adjacent(),
       {"A", "B", "C"},
       0,
       true,
       2001,
       {},
       {1},
       {},
       false,
       1},
      {"adjacent marks, a millisecond apart",
       Adjacent(),
       {"A", "B", "C"},
       1,
       true,
       3001,
       {},
       {2},
       {},
       false,
       2},
      {"adjacent marks out of order: the next one is sought",
       Adjacent(),
       {"B", "A"},
       0,
       true,
       3001,
       {1250},
       {1},
       {},
       false,
       1},
      {"past the last entry", ThreeMarks(), {"A", "B"}, 1, true, 4001, {}, {}, {}, true, 1},
      {"past the last entry, a played mark follows in time",
       ThreeMarks(),
       {"A", "C", "B"},
       2,
       true,
       4001,
       {},
       {},
       {},
       true,
       2},
      {"past the last entry in list order",
       ThreeMarks(),
       {"C", "A"},
       1,
       true,
       2001,
       {},
       {},
       {},
       true,
       1},
      {"name matching no mark is passed over",
       ThreeMarks(),
       {"A", "Nada", "C"},
       0,
       true,
       2500,
       {5250},
       {2},
       {},
       false,
       2},
      {"name matching no mark at the end",
       ThreeMarks(),
       {"A", "Nada"},
       0,
       true,
       2500,
       {},
       {},
       {},
       true,
       0},
      {"current entry names no mark: the next one is current",
       ThreeMarks(),
       {"Nada", "B"},
       0,
       true,
       3500,
       {},
       {1},
       {},
       false,
       1},
      {"only names matching no mark",
       ThreeMarks(),
       {"X", "Y"},
       0,
       true,
       9000,
       {},
       {},
       {},
       false,
       0},
      {"paused player", ThreeMarks(), {"A", "B"}, 0, false, 2500, {}, {}, {}, false, 0},
      {"paused player inside a note",
       ThreeMarks({{"N", 2000, 3000, {}}}),
       {"A", "B"},
       0,
       false,
       2500,
       {},
       {},
       {},
       false,
       0},
      {"note 10000-10000 at 9999",
       ThreeMarks({{"N", 10000, 10000, {}}}),
       {},
       0,
       true,
       9999,
       {},
       {},
       {},
       false,
       0},
      {"note 10000-10000 at 10000",
       ThreeMarks({{"N", 10000, 10000, {}}}),
       {},
       0,
       true,
       10000,
       {},
       {},
       {0},
       false,
       0},
      {"note 10000-10000 at 10250",
       ThreeMarks({{"N", 10000, 10000, {}}}),
       {},
       0,
       true,
       10250,
       {},
       {},
       {0},
       false,
       0},
      {"note 10000-10000 at 10251",
       ThreeMarks({{"N", 10000, 10000, {}}}),
       {},
       0,
       true,
       10251,
       {},
       {},
       {},
       false,
       0},
      {"overlapping notes: the lower index, though it starts later",
       ThreeMarks({{"N0", 5500, 7000, {}}, {"N1", 5000, 6000, {}}}),
       {},
       0,
       true,
       5600,
       {},
       {},
       {0},
       false,
       0},
      {"overlapping notes: only the other holds the position",
       ThreeMarks({{"N0", 5500, 7000, {}}, {"N1", 5000, 6000, {}}}),
       {},
       0,
       true,
       5200,
       {},
       {},
       {1},
       false,
       0},
      {"a note pauses, so the mark past its end waits",
       ThreeMarks({{"N", 2400, 2600, {}}}),
       {"A", "B"},
       0,
       true,
       2500,
       {},
       {},
       {0},
       false,
       0},
      // The user's seek: the entry whose mark holds the place sought becomes current, also when
      // the player has played on past that mark's end by the pass. Below, B is the last entry
      // and C follows it in time.
      {"seek 0.3 s before the last entry's end, first report 0.45 s later: the walk ends",
       Adjacent(),
       {"A", "C", "B"},
       2,
       true,
       3150,
       {},
       {},
       {},
       true,
       2,
       2700,
       450},
      {"seek 0.3 s before the last entry's end, played into the gap after it: the walk ends",
       ThreeMarks(),
       {"A", "C", "B"},
       2,
       true,
       4150,
       {},
       {},
       {},
       true,
       2,
       3700,
       2000},
      {"seek shortly before an entry's end, played past it: the next entry",
       ThreeMarks(),
       {"A", "B", "C"},
       2,
       true,
       2100,
       {3250},
       {1},
       {},
       false,
       1,
       1900,
       2000},
      {"seek into a mark",
       ThreeMarks(),
       {"A", "B", "C"},
       0,
       true,
       3600,
       {},
       {1},
       {},
       false,
       1,
       3500,
       450},
      {"seek into a gap: the next entry after it waits",
       ThreeMarks(),
       {"A", "B", "C"},
       0,
       true,
       2600,
       {},
       {},
       {},
       false,
       1,
       2500,
       450},
      {"seek past every mark",
       ThreeMarks(),
       {"A", "B"},
       0,
       true,
       7100,
       {},
       {},
       {},
       true,
       0,
       7000,
       450},
      // libvlc's input thread takes a seek when it runs: on a loaded machine the time it reports
      // may still be the one from before the seek more than a second after it. Resumed into B
      // (the entry current) from A:
      {"resumed, a time from before the seek 1.2 s later: B stays current",
       ThreeMarks(),
       {"A", "B", "C"},
       1,
       true,
       1200,
       {3500},
       {1},
       {},
       false,
       1,
       -1,
       1200,
       3500,
       1200},
      {"resumed from the gap after A, a time from before the seek 4 s later: B",
       ThreeMarks(),
       {"A", "B", "C"},
       1,
       true,
       2500,
       {3500},
       {1},
       {},
       false,
       1,
       -1,
       4000,
       3500,
       2500},
      {"resumed, then moved into C by someone else: C",
       ThreeMarks(),
       {"A", "B", "C"},
       1,
       true,
       5500,
       {3100},
       {2},
       {},
       false,
       2,
       -1,
       1200,
       3100,
       1200},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.FName);
    FPlayer = TScriptedPlayer();
    FMarksShown.clear();
    FNotesShown.clear();
    FWalkEnds = 0;
    Load(c.FSpec, c.FPlayList, c.FPlayingIndex);
    if (c.FUserSeek >= 0) {
      // The walk under way, its play list resolved, when the user seeks.
      FMonitor->ResolvedEntries();
      FPlayer.FPlaying = false;
      FPlayer.FPos = c.FUserSeek;
      FMonitor->Seeked(c.FUserSeek);
      Settle();
      FClock.Advance(c.FSeekAgo);
    }
    if (c.FResumeAt >= 0) {
      FPlayer.FPos = c.FResumeFrom;
      FMonitor->TimeReported(c.FResumeFrom);
      Settle();
      FMonitor->ResumeAt(c.FResumeAt);
      FClock.Advance(c.FSeekAgo);
    }
    FPlayer.FPlaying = c.FPlaying;
    FPlayer.FPos = c.FPos;
    if (c.FResumeAt >= 0)
      FMonitor->TimeReported(c.FPos);
    else
      FMonitor->RunPass();
    Settle();
    EXPECT_EQ(FPlayer.FSeeks, c.FSeeks);
    EXPECT_EQ(FMarksShown, c.FMarksShown);
    EXPECT_EQ(FNotesShown, c.FNotesShown);
    EXPECT_EQ(FPlayer.FStops, c.FEnds ? 1 : 0);
    EXPECT_EQ(FWalkEnds, c.FEnds ? 1 : 0);
    EXPECT_EQ(FInfo->iStoped(), c.FEnds);
    EXPECT_EQ(FInfo->iPlayingIndex(), c.FPlayingIndexAfter);
    // A note shown has paused the player.
    EXPECT_EQ(FPlayer.FPauses, int(c.FNotesShown.size()));
  }
}

// The walk over a list played to its end announces each entry once, in list order, jumps to
// each next entry and stops after the last, whatever listed mark follows it in time.
TEST_F(TMonitorFixture, PlaysTheListInListOrderToTheEnd) {
  TPlaybackTrace trace;
  Load(ThreeMarks(), {"B", "A", "C"});
  for (int pos : {3000, 3500, 4001, 1300, 2001, 5250, 5900, 6001, 6300}) {
    if (!FPlayer.FPlaying) break;
    Report(pos);
  }
  EXPECT_EQ(FMarksShown, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(FPlayer.FSeeks, (std::vector<qint64>{1250, 5250}));
  EXPECT_EQ(FPlayer.FStops, 1);
  EXPECT_EQ(FWalkEnds, 1);
  EXPECT_TRUE(FInfo->iStoped());
  EXPECT_EQ(trace.Lines(),
            (QStringList{"jump from=4001 end=4000 to=1250 index=1",
                         "jump from=2001 end=2000 to=5250 index=2", "end at=6001 end=6000"}));
}

// Adjacent marks in time order: the walk plays through without a seek, announcing each.
TEST_F(TMonitorFixture, AdjacentMarksPlayThroughWithoutSeeking) {
  TPlaybackTrace trace;
  Load(Adjacent(), {"A", "B", "C"});
  for (int pos : {1000, 1600, 2001, 2600, 3001, 3600, 4001})
    Report(pos);
  EXPECT_EQ(FMarksShown, (std::vector<int>{0, 1, 2}));
  EXPECT_TRUE(FPlayer.FSeeks.empty());
  EXPECT_EQ(trace.Lines(),
            (QStringList{"jump from=2001 end=2000 to=2001 index=1",
                         "jump from=3001 end=3000 to=3001 index=2", "end at=4001 end=4000"}));
}

// The end of the media is the end of the mark that reaches it: the next entry (the media
// opened again), a repeat, or the end of the walk.
TEST_F(TMonitorFixture, TheEndOfTheMediaEndsTheMarkThatReachesIt) {
  struct TCase {
    const char* FName;
    QStringList FPlayList;
    bool FRepeat;
    std::vector<qint64> FSeeks;
    int FPlays;
    bool FEnds;
    QString FTrace;
  };
  const std::vector<TCase> cases = {
      {"last entry", {"A", "C"}, false, {}, 0, true, "end at=6000 end=6000"},
      {"an entry before another",
       {"C", "A"},
       false,
       {1250},
       1,
       false,
       "jump from=6000 end=6000 to=1250 index=1"},
      {"repeat", {"A", "C"}, true, {5001}, 1, false, "repeat from=6000 end=6000 to=5001 index=1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.FName);
    TPlaybackTrace trace;
    FPlayer = TScriptedPlayer();
    FWalkEnds = 0;
    Load(ThreeMarks(), c.FPlayList, c.FPlayList.indexOf("C"));
    FMonitor->SetiRepeat(c.FRepeat);
    Report(5900);
    trace.Clear();
    MediaEnds(6000);
    EXPECT_EQ(FPlayer.FSeeks, c.FSeeks);
    EXPECT_EQ(FPlayer.FPlays.size(), c.FPlays);
    EXPECT_EQ(FWalkEnds, c.FEnds ? 1 : 0);
    EXPECT_EQ(FInfo->iStoped(), c.FEnds);
    EXPECT_EQ(trace.Lines(), QStringList{c.FTrace});
    if (c.FPlays) {
      EXPECT_EQ(FPlayer.FPlays.at(0), FInfo->iMediaFullName());
    }
  }
}

// Without a play list the end of the media ends nothing; played again, the notes pause again.
TEST_F(TMonitorFixture, AfterTheEndOfTheMediaPlayedAgainNotesPauseAgain) {
  Load(ThreeMarks({{"N", 1000, 1200, {}}}), {});
  Report(900);
  MediaEnds(6000);
  EXPECT_EQ(FWalkEnds, 0);
  FPlayer.Play(FInfo->iMediaFullName());
  Report(1100);
  EXPECT_EQ(FNotesShown, (std::vector<int>{0}));
}

// A seek by the user is followed, never undone: the mark holding the new position becomes
// current; in a gap the walk waits for the next mark after it; past every mark it ends.
TEST_F(TMonitorFixture, TheWalkFollowsTheUsersSeek) {
  Load(ThreeMarks(), {"A", "B", "C"});
  Report(1500);
  UserSeek(3600);
  EXPECT_TRUE(FPlayer.FSeeks.empty());
  EXPECT_EQ(FMarksShown, (std::vector<int>{0, 1}));
  EXPECT_EQ(FInfo->iPlayingIndex(), 1);
  // Into the gap before C: nothing until C starts.
  UserSeek(4500);
  Report(4700);
  EXPECT_EQ(FMarksShown, (std::vector<int>{0, 1}));
  EXPECT_EQ(FInfo->iPlayingIndex(), 2);
  Report(5000);
  EXPECT_EQ(FMarksShown, (std::vector<int>{0, 1, 2}));
  // Back into A, earlier in the list: the walk goes on from A.
  UserSeek(1900);
  Report(2001);
  EXPECT_EQ(FPlayer.FSeeks, (std::vector<qint64>{3250}));
  EXPECT_EQ(FMarksShown, (std::vector<int>{0, 1, 2, 0, 1}));
  // Past every mark: the walk ends.
  UserSeek(7000);
  EXPECT_EQ(FWalkEnds, 1);
  EXPECT_TRUE(FInfo->iStoped());
  EXPECT_EQ(FPlayer.FSeeks.size(), 1u);
}

// A hold pauses the player where it is asked for, before the walk decides there: the end of the
// last mark waits, paused, and the walk ends once the player plays on past it. A move by someone
// else, a stop or another entry shown forget it.
TEST_F(TMonitorFixture, AHoldPausesWhereAskedBeforeTheWalkEndsThere) {
  TPlaybackTrace trace;
  Load(ThreeMarks(), {"A", "B"});
  Report(1500);
  UserSeek(3000);
  FMonitor->HoldAt(4000);
  Settle();
  EXPECT_EQ(FMonitor->iHold(), 4000);
  // The hold comes before the end of B (4001): the timer aims at it.
  EXPECT_EQ(FMonitor->iNextBoundary(), 4000);
  EXPECT_EQ(FMonitor->iArmedDelay(), 1000);
  Report(3800);
  EXPECT_EQ(FPlayer.FPauses, 0);
  Report(4000);
  EXPECT_EQ(FPlayer.FPauses, 1);
  EXPECT_EQ(FPlayer.FStops, 0);
  EXPECT_EQ(FWalkEnds, 0);
  EXPECT_EQ(FMonitor->iHold(), -1);
  EXPECT_EQ(FMonitor->KnownPosition(), 4000);
  EXPECT_EQ(trace.Lines("hold"), QStringList{"hold at=4000"});
  // Paused, reports change nothing; played on, B ends and so does the walk.
  Report(4000);
  EXPECT_EQ(FPlayer.FPauses, 1);
  Resume();
  Report(4001);
  EXPECT_EQ(FPlayer.FStops, 1);
  EXPECT_EQ(FWalkEnds, 1);
  EXPECT_EQ(FPlayer.FPauses, 1);

  // Forgotten.
  const std::function<void(TMonitorFixture&)> forgets[] = {
      [](TMonitorFixture& f) { f.UserSeek(1200); },
      [](TMonitorFixture& f) { f.FMonitor->Stopped(); },
      [](TMonitorFixture& f) { f.FMonitor->Reset(); },
      [](TMonitorFixture& f) { f.FMonitor->StartEntry(0, true); },
  };
  for (const auto& forget : forgets) {
    FPlayer = TScriptedPlayer{};
    Load(ThreeMarks(), {"A", "B"});
    Report(1500);
    FMonitor->HoldAt(3500);
    EXPECT_EQ(FMonitor->iHold(), 3500);
    forget(*this);
    EXPECT_EQ(FMonitor->iHold(), -1);
  }
}

// With the media's picture duration known, a hold goes out as a note's pause does, so that the
// picture left on screen is the one at its place.
TEST_F(TMonitorFixture, AHoldAimsAtItsOwnPicture) {
  TPlaybackTrace trace;
  FPlayer.FFrameMs = 40;
  Load(ThreeMarks(), {"A", "B"}, 1);
  Report(3900);
  FMonitor->HoldAt(4000);
  Settle();
  // 4000 is picture 100 (4000-4039): the pause goes out 2 ms into picture 99.
  EXPECT_EQ(FMonitor->iArmedDelay(), 99 * 40 + 2 - 3900);
  bool fired = false;
  QObject::connect(FMonitor.get(), &TMarkMonitor::PassDone,
                   [&](bool aTimer) { fired = fired || aTimer; });
  FClock.Advance(99 * 40 + 2 - 3900);
  ASSERT_TRUE(QTest::qWaitFor([&] { return fired; }, 2000));
  EXPECT_EQ(trace.Lines("hold"), QStringList{"hold at=4000"});
  EXPECT_EQ(FPlayer.FPauses, 1);
  EXPECT_EQ(FPlayer.FStops, 0);
}

// The stretch the walk plays: from the earliest start of the play list's marks to the latest
// end, whatever the list's order; nothing for a list that names no mark.
TEST_F(TMonitorFixture, TheSpanIsTheStretchOfThePlayListsMarks) {
  const struct {
    QStringList FPlayList;
    qint64 FFirst, FLastIni, FLast;
  } cases[] = {
      {{"A", "B", "C"}, 1000, 5000, 6000},
      {{"C", "A"}, 1000, 5000, 6000},
      {{"B", "nada"}, 3000, 3000, 4000},
      {{"nada"}, 0, 0, -1},
      {{}, 0, 0, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.FPlayList.join(',').toStdString());
    Load(ThreeMarks(), c.FPlayList);
    const TMarkMonitor::TSpan span = FMonitor->Span();
    EXPECT_EQ(span.FFirst, c.FFirst);
    EXPECT_EQ(span.FLastIni, c.FLastIni);
    EXPECT_EQ(span.FLast, c.FLast);
  }
}

// A seek made while paused is followed once the player plays again.
TEST_F(TMonitorFixture, ASeekWhilePausedIsFollowedOnResume) {
  Load(ThreeMarks(), {"A", "B", "C"});
  Report(1500);
  FPlayer.FPlaying = false;
  FMonitor->Paused();
  UserSeek(5500);
  EXPECT_EQ(FMarksShown, (std::vector<int>{0}));
  Resume();
  Report(5600);
  EXPECT_EQ(FMarksShown, (std::vector<int>{0, 2}));
  EXPECT_TRUE(FPlayer.FSeeks.empty());
}

TEST_F(TMonitorFixture, NoteTracePausesAndAResumedNoteDoesNotPauseAgain) {
  TPlaybackTrace trace;
  Load(ThreeMarks({{"N", 10000, 12000, {}}}), {});
  Report(10100);
  EXPECT_EQ(FNotesShown, (std::vector<int>{0}));
  EXPECT_EQ(FPlayer.FPauses, 1);
  EXPECT_EQ(FInfo->iHeldNote(), 0);
  EXPECT_EQ(trace.Lines(), (QStringList{"pause at=10100 note=0"}));

  // Reports while paused change nothing.
  Report(10100);
  EXPECT_EQ(FPlayer.FPauses, 1);

  // The user resumes inside the window: it plays on through the note.
  Resume();
  for (int pos : {10300, 11000, 12000, 12250}) {
    FClock.Advance(pos == 10300 ? 0 : 700);
    Report(pos);
  }
  EXPECT_EQ(FPlayer.FPauses, 1);

  // Out of the window, and back in by a seek: it pauses again.
  FClock.Advance(1000);
  Report(12251);
  EXPECT_EQ(FInfo->iHeldNote(), -1);
  UserSeek(11000);
  EXPECT_EQ(FPlayer.FPauses, 2);

  // A seek inside the window of a note resumed from brings it back as well.
  Resume();
  EXPECT_EQ(FPlayer.FPauses, 2);
  UserSeek(10500);
  EXPECT_EQ(FPlayer.FPauses, 3);
}

// Coming back to a project (from a linked mark) resumes a little before where it was: the note
// it paused at does not pause again, until the player has gone past it.
TEST_F(TMonitorFixture, AReturnDoesNotPauseAgainAtTheNoteItLeftFrom) {
  Load(ThreeMarks({{"N", 1500, 1600, {}}}), {"A", "B"});
  Report(1400);
  Report(1550);
  ASSERT_EQ(FNotesShown, (std::vector<int>{0}));
  // Another project plays, then this one is shown again: a new resolution of its play list.
  FMonitor->Reset();
  FPlayer = TScriptedPlayer();
  FMonitor->ResumeAt(1550 - 250);
  for (int pos : {1300, 1500, 1600, 1850, 1900})
    Report(pos);
  EXPECT_EQ(FNotesShown, (std::vector<int>{0}));
  EXPECT_EQ(FPlayer.FPauses, 0);
  EXPECT_EQ(FInfo->iHeldNote(), -1);
  // Gone past it, a seek back brings it again.
  UserSeek(1520);
  EXPECT_EQ(FNotesShown, (std::vector<int>{0, 0}));
}

// libvlc's time stands still between reports: a note brought by the timer pauses the player
// short of where libvlc last said it was, and resuming goes on from the pause.
TEST_F(TMonitorFixture, ResumeGoesOnFromWhereTheNotePaused) {
  Load(ThreeMarks({{"N", 1500, 1600, {}}}), {});
  Report(1250);
  EXPECT_EQ(FMonitor->iArmedDelay(), 250);
  FClock.Advance(250);
  FMonitor->RunPass(true);
  EXPECT_EQ(FPlayer.FPauses, 1);
  FClock.Advance(3000);
  Resume();
  EXPECT_EQ(FMonitor->PredictedPosition(), 1500);
  FClock.Advance(32);
  Report(1532);
  EXPECT_EQ(FPlayer.FPauses, 1);
}

// A boundary the timer reached with nothing to decide (the project went away) is not fired
// again and again: the timer waits for the next report.
TEST_F(TMonitorFixture, TimerDoesNotSpinOnABoundaryLeftInPlace) {
  Load(ThreeMarks(), {"A", "B"});
  int timerPasses = 0;
  QObject::connect(FMonitor.get(), &TMarkMonitor::PassDone, [&](bool aTimer) {
    if (aTimer) ++timerPasses;
  });
  Report(1990);
  EXPECT_EQ(FMonitor->iArmedDelay(), 11);
  FCurrent = nullptr;
  FClock.Advance(20);
  ASSERT_TRUE(QTest::qWaitFor([&] { return timerPasses > 0; }, 2000));
  // Not armed again: no pass can follow.
  EXPECT_EQ(FMonitor->iArmedDelay(), -1);
  Settle();
  EXPECT_EQ(timerPasses, 1);
}

// libvlc lands a seek a little short of its target, and reports the time from before the seek
// for a moment. Started at C (list C, A, B) by a seek to 5001 that lands at 4991, the walk must
// not take the position for one past A and jump to B.
TEST_F(TMonitorFixture, ASeekLandingShortOfAMarkCountsAsLandedInIt) {
  TPlaybackTrace trace;
  Load(ThreeMarks(), {"C", "A", "B"});
  ASSERT_TRUE(FMonitor->StartEntry(0, true));
  EXPECT_EQ(FPlayer.FSeeks, (std::vector<qint64>{5001}));
  Report(4991);
  Report(120); // from before the seek
  FClock.Advance(200);
  Report(5200);
  EXPECT_EQ(FPlayer.FSeeks.size(), 1u);
  EXPECT_EQ(FMarksShown, (std::vector<int>{0}));
  EXPECT_TRUE(trace.Lines().isEmpty()) << trace.Text();
}

// The opening's seek to A not taken yet when the lesson is resumed into B, seconds later: the
// position the monitor knew was only that seek's prediction, and libvlc's next time, A's start
// where the first seek landed at last, is from before the resume, not a move back into A.
TEST_F(TMonitorFixture, ATimeFromBeforeTwoSeeksNotYetTakenIsNoMove) {
  TPlaybackTrace trace;
  Load(ThreeMarks(), {"A", "B", "C"});
  ASSERT_TRUE(FMonitor->StartEntry(0, false));
  FPlayer.FPos = 0; // libvlc's time, from before the seek
  FClock.Advance(3000);
  FInfo->SetiPlayingIndex(1);
  FMonitor->Reset();
  FMonitor->ResumeAt(3500);
  EXPECT_EQ(FPlayer.FSeeks, (std::vector<qint64>{1001, 3500}));
  FClock.Advance(1200);
  Report(991);
  EXPECT_EQ(FInfo->iPlayingIndex(), 1) << trace.Text();
  EXPECT_EQ(FMarksShown, (std::vector<int>{0, 1}));
  FClock.Advance(300);
  Report(3500);
  EXPECT_EQ(FInfo->iPlayingIndex(), 1) << trace.Text();
  EXPECT_EQ(FMarksShown, (std::vector<int>{0, 1}));
  EXPECT_EQ(FPlayer.FSeeks.size(), 2u);
}

// libvlc gives back the time of a seek as soon as it is asked, before taking it, and reports it
// at once while the media is still opening: that echo is no landing. The opening's seek to A
// lands after the lesson was resumed into B; its time is from before the resume.
TEST_F(TMonitorFixture, TheEchoOfASeekIsNotItsLanding) {
  TPlaybackTrace trace;
  Load(ThreeMarks(), {"A", "B", "C"});
  FPlayer.FPlaying = false;
  FPlayer.FOnSeek = [this](qint64 aMs) { FMonitor->TimeReported(aMs); };
  ASSERT_TRUE(FMonitor->StartEntry(0, false));
  Settle();
  FInfo->SetiPlayingIndex(1);
  FMonitor->Reset();
  FMonitor->ResumeAt(3500);
  FPlayer.FOnSeek = nullptr;
  FPlayer.FPlaying = true; // the time read is still the echo, 3500
  Settle();
  FMonitor->RunPass();
  Settle();
  ASSERT_EQ(FMarksShown, (std::vector<int>{0, 1}));
  FClock.Advance(330);
  Report(991);
  EXPECT_EQ(FInfo->iPlayingIndex(), 1) << trace.Text();
  EXPECT_EQ(FMarksShown, (std::vector<int>{0, 1}));
  EXPECT_EQ(FPlayer.FSeeks, (std::vector<qint64>{1001, 3500}));
}

// An entry started on request that names no mark is passed over for the next that does.
TEST_F(TMonitorFixture, StartingAnEntryThatNamesNoMarkStartsTheNext) {
  Load(ThreeMarks(), {"Abertur", "B", "C"});
  ASSERT_TRUE(FMonitor->StartEntry(0, false));
  EXPECT_EQ(FPlayer.FSeeks, (std::vector<qint64>{3001}));
  EXPECT_EQ(FMarksShown, (std::vector<int>{1}));
  EXPECT_EQ(FInfo->iPlayingIndex(), 1);
  Load(ThreeMarks(), {"A", "Nada"});
  EXPECT_FALSE(FMonitor->StartEntry(1, false));
}

TEST_F(TMonitorFixture, RepeatReturnsToTheStartOfTheMarkInsteadOfMovingOn) {
  TPlaybackTrace trace;
  Load(ThreeMarks(), {"A", "B"});
  FMonitor->SetiRepeat(true);
  Report(1500);
  Report(2001);
  EXPECT_EQ(FPlayer.FSeeks, (std::vector<qint64>{1001}));
  EXPECT_EQ(FMarksShown, (std::vector<int>{0}));
  // A seek by the user into B: B is the mark repeated, and the last mark repeats instead of
  // ending.
  FClock.Advance(2000);
  UserSeek(3500);
  Report(4100);
  EXPECT_EQ(FPlayer.FSeeks, (std::vector<qint64>{1001, 3001}));
  EXPECT_EQ(FPlayer.FStops, 0);
  EXPECT_FALSE(FInfo->iStoped());
  EXPECT_EQ(trace.Lines(), (QStringList{"repeat from=2001 end=2000 to=1001 index=0",
                                        "repeat from=4100 end=4000 to=3001 index=1"}));
  // Off again, the walk moves on once B has played again to its end (a report of 4100 right
  // after the seek back to 3001 would be libvlc's time from before it).
  FMonitor->SetiRepeat(false);
  FClock.Advance(1100);
  Report(4100);
  EXPECT_EQ(FPlayer.FStops, 1);
}

TEST_F(TMonitorFixture, PlayListChangedIsResolvedAgain) {
  Load(ThreeMarks(), {"A"});
  Report(1500);
  Report(1700);
  Report(1900);
  EXPECT_EQ(FMonitor->iResolveCount(), 1);
  EXPECT_EQ(FMarksShown, (std::vector<int>{0}));
  FMarksShown.clear();
  FInfo->iPlayList().append(QStringLiteral("C"));
  Report(1950);
  Report(2500);
  EXPECT_EQ(FPlayer.FSeeks, (std::vector<qint64>{5250}));
  EXPECT_EQ(FMarksShown, (std::vector<int>{0, 1}));
  EXPECT_EQ(FMonitor->iResolveCount(), 2);
}

TEST_F(TMonitorFixture, PassesWithoutAPlayStateDoNothing) {
  Load(ThreeMarks({{"N", 1000, 3000, {}}}), {"A", "B"});
  FCurrent = nullptr;
  Report(1500);
  EXPECT_TRUE(FMarksShown.empty());
  EXPECT_TRUE(FNotesShown.empty());

  // A monitor released with passes still queued: they never run.
  FCurrent = FInfo.get();
  FPlayer.FPos = 1500;
  FMonitor->TimeReported(1500);
  FMonitor->TimeReported(1600);
  FMonitor.reset();
  QCoreApplication::processEvents();
  EXPECT_TRUE(FNotesShown.empty());
}

// A note whose link opens another project: the rest of the pass belongs to the old media.
TEST_F(TMonitorFixture, StepsStopWhenTheCurrentProjectChanges) {
  Load(ThreeMarks({{"N", 2400, 2600, {}}}), {"A", "B"});
  const QString other = FDir.filePath(QStringLiteral("Outra@Teste.mmrk"));
  WriteProject(other, ThreeMarks());
  auto otherInfo = LoadPlayState(other, {"A", "B"});
  FOnNote = [&](int) {
    FCurrent = otherInfo.get();
    FPlayer.FPlaying = true; // the other project plays
  };
  Report(2500);
  EXPECT_EQ(FNotesShown, (std::vector<int>{0}));
  EXPECT_TRUE(FPlayer.FSeeks.empty());
  EXPECT_TRUE(FMarksShown.empty());
}

// A seek made by a step reports a time inside the call when the player is not playing; that
// report's pass waits for the one under way.
TEST_F(TMonitorFixture, NoPassRunsInsideAPass) {
  Load(ThreeMarks(), {"A", "B"});
  int passes = 0;
  QObject::connect(FMonitor.get(), &TMarkMonitor::PassDone, [&] { ++passes; });
  int passesAtSeek = -1;
  int passesAfterNested = -1;
  FPlayer.FOnSeek = [&](qint64 aMs) {
    passesAtSeek = passes;
    FMonitor->TimeReported(aMs);
    FMonitor->RunPass();
    passesAfterNested = passes;
  };
  FPlayer.FPos = 2500;
  FMonitor->RunPass();
  EXPECT_EQ(passesAtSeek, 0);
  EXPECT_EQ(passesAfterNested, 0);
  EXPECT_EQ(passes, 1);
  EXPECT_EQ(FMarksShown, (std::vector<int>{1}));
  QCoreApplication::processEvents();
  EXPECT_EQ(passes, 3); // the queued report's pass and the one owed
  EXPECT_EQ(FPlayer.FSeeks, (std::vector<qint64>{3250}));
}

// ---------------------------------------------------------------------------------------------
// The boundary timer.

TEST_F(TMonitorFixture, TimerIsArmedForTheNextBoundaryFromTheLatestReport) {
  Load(ThreeMarks({{"N", 4500, 4600, {}}}), {"A", "B"});
  Report(1000);
  EXPECT_EQ(FMonitor->iNextBoundary(), 2001); // the end of A
  EXPECT_EQ(FMonitor->iArmedDelay(), 1001);

  // Rescheduled on the next report, from the wall clock since it.
  FClock.Advance(300);
  FPlayer.FPos = 1290;
  FMonitor->TimeReported(1290);
  FClock.Advance(40);
  QCoreApplication::processEvents();
  EXPECT_EQ(FMonitor->iArmedDelay(), 2001 - 1290 - 40);

  // Cancelled on pause, armed again on resume, from where the player paused.
  FPlayer.FPlaying = false;
  FMonitor->Paused();
  EXPECT_EQ(FMonitor->iArmedDelay(), -1);
  FClock.Advance(5000);
  FPlayer.FPlaying = true;
  FMonitor->Played();
  EXPECT_EQ(FMonitor->iArmedDelay(), 2001 - 1290 - 40);
  QCoreApplication::processEvents();

  // Past A: the walk jumps into B, whose end comes next.
  FClock.Advance(671);
  Report(2001);
  EXPECT_EQ(FPlayer.FSeeks, (std::vector<qint64>{3250}));
  EXPECT_EQ(FMonitor->iNextBoundary(), 4001);
  FClock.Advance(800);
  Report(4100);
  // Past the last mark: stopped, nothing armed.
  EXPECT_EQ(FPlayer.FStops, 1);
  EXPECT_EQ(FMonitor->iArmedDelay(), -1);
}

TEST_F(TMonitorFixture, TimerPointsAtTheNextNoteBetweenMarks) {
  Load(ThreeMarks({{"N", 2500, 2600, {}}}), {});
  Report(2100);
  EXPECT_EQ(FMonitor->iNextBoundary(), 2500);
  EXPECT_EQ(FMonitor->iArmedDelay(), 400);
  // The timer can be turned off: boundaries come with the reports alone.
  FMonitor->SetiBoundaryTimer(false);
  EXPECT_EQ(FMonitor->iArmedDelay(), -1);
}

// When the timer fires, the pass takes the position predicted from the latest report: libvlc's
// time stands still between reports.
TEST_F(TMonitorFixture, TimerFiresAPassAtTheBoundary) {
  TPlaybackTrace trace;
  Load(ThreeMarks(), {"A", "B"});
  bool fromTimer = false;
  QObject::connect(FMonitor.get(), &TMarkMonitor::PassDone, [&](bool aTimer) {
    if (aTimer) fromTimer = true;
  });
  Report(1985);
  EXPECT_EQ(FMonitor->iArmedDelay(), 16);
  FClock.Advance(20); // the player's own time stays at 1985
  ASSERT_TRUE(QTest::qWaitFor([&] { return fromTimer; }, 2000));
  EXPECT_EQ(FPlayer.FSeeks, (std::vector<qint64>{3250}));
  EXPECT_EQ(FMarksShown, (std::vector<int>{0, 1}));
  EXPECT_EQ(trace.Lines(), (QStringList{"jump from=2005 end=2000 to=3250 index=1"}));
  // From the jump on, the prediction starts at the target.
  EXPECT_EQ(FMonitor->iNextBoundary(), 4001);
  EXPECT_EQ(FMonitor->iArmedDelay(), 4001 - 3250);
}

// At a rate other than 1 a media distance takes 1/rate of it in wall time: the timer, the
// prediction a pass takes and the position at a pause all follow the rate, also when it
// changes while the player plays.
TEST_F(TMonitorFixture, TimerAndPredictionFollowThePlayersRate) {
  struct TCase {
    double FRate;
    int FDelay;     // armed at 1000 for the end of A (2001)
    int FPredicted; // 300 ms of wall time after the report
  };
  for (const TCase& c : {TCase{0.5, 2002, 1150}, TCase{1.0, 1001, 1300}, TCase{1.5, 668, 1450},
                         TCase{2.0, 501, 1600}}) {
    SCOPED_TRACE(c.FRate);
    FPlayer = TScriptedPlayer{};
    FPlayer.FRate = c.FRate;
    Load(ThreeMarks(), {"A", "B"});
    Report(1000);
    EXPECT_EQ(FMonitor->iArmedDelay(), c.FDelay);
    FClock.Advance(300);
    EXPECT_EQ(FMonitor->PredictedPosition(), c.FPredicted);
    // Paused there, the position known is where the rate took it.
    FPlayer.FPlaying = false;
    FMonitor->Paused();
    EXPECT_EQ(FMonitor->KnownPosition(), c.FPredicted);
  }

  // Changed while playing: the media time so far counts at the old rate, the rest at the new.
  FPlayer = TScriptedPlayer{};
  Load(ThreeMarks(), {"A", "B"});
  Report(1000);
  FClock.Advance(200); // 1200 at 1x
  FPlayer.FRate = 2.0;
  FMonitor->RateChanged();
  EXPECT_EQ(FMonitor->iArmedDelay(), (2001 - 1200 + 1) / 2);
  FClock.Advance(100);
  EXPECT_EQ(FMonitor->PredictedPosition(), 1400);
}

// With the media's picture duration known (40 ms here), the timer aims at pictures: the
// player still shows one more picture after a pause or a seek and none after a stop, so those
// go out 2 ms into the picture before the boundary's own (the one on screen at a note's start,
// at a mark's last millisecond), a seek 10 ms earlier, the stop 2 ms into its own. The pass the
// timer fires acts as at the boundary.
TEST_F(TMonitorFixture, TimerAimsAtTheBoundarysOwnPicture) {
  struct TCase {
    const char* FWhat;
    QList<TNoteSpec> FNotes;
    QStringList FPlayList;
    qint64 FReport;
    int FDelay;
    const char* FTrace;
  };
  const TCase cases[] = {
      // A ends at 2000, in picture 50 (2000-2039): the seek goes out at 49 * 40 + 2, less the
      // 10 ms libvlc takes a seek later than a pause.
      {"jump", {}, {"A", "B"}, 1900, 1952 - 1900, "jump from=2001 end=2000 to=3250 index=1"},
      // The note starts at 1530, in picture 38 (1520-1559): paused at 37 * 40 + 2.
      {"note", {{"N", 1530, 1600, {}}}, {"A", "B"}, 1400, 1482 - 1400, "pause at=1530 note=0"},
      // The last entry's end stops the player in its own picture, 50 * 40 + 2.
      {"stop", {}, {"A"}, 1900, 2002 - 1900, "end at=2002 end=2000"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.FWhat);
    TPlaybackTrace trace;
    FPlayer = TScriptedPlayer{};
    FPlayer.FFrameMs = 40;
    Load(ThreeMarks(c.FNotes), c.FPlayList);
    Report(c.FReport);
    trace.Clear();
    EXPECT_EQ(FMonitor->iArmedDelay(), c.FDelay);
    bool fired = false;
    const auto connection = QObject::connect(FMonitor.get(), &TMarkMonitor::PassDone,
                                             [&](bool aTimer) { fired = fired || aTimer; });
    FClock.Advance(c.FDelay);
    ASSERT_TRUE(QTest::qWaitFor([&] { return fired; }, 2000));
    QObject::disconnect(connection);
    EXPECT_EQ(trace.Lines().value(0), QString::fromLatin1(c.FTrace));
  }
}

// Shortly after the walk's own seek, libvlc may still report the time from before it: the
// timer's pass for the next note still stands at the note (at 2x, 1 s of wall time after the
// seek is 2 s of media).
TEST_F(TMonitorFixture, TimerPausesAtANoteSoonAfterAJumpAtSpeed) {
  TPlaybackTrace trace;
  TProjectSpec spec;
  spec.marks = {{"A", 1000, 2000}, {"B", 3000, 6000}};
  spec.notes = {{"N", 4400, 4500, {}}};
  FPlayer.FFrameMs = 40;
  FPlayer.FRate = 2.0;
  Load(spec, {"A", "B"});
  Report(1900);
  FClock.Advance(FMonitor->iArmedDelay());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !FPlayer.FSeeks.empty(); }, 2000));
  EXPECT_EQ(FPlayer.FSeeks, (std::vector<qint64>{3250}));
  FPlayer.FPos = 1990; // libvlc's time, from before the seek
  // The note's own picture is 110 (4400-4439): paused 2 ms (4 of media) into picture 109.
  EXPECT_EQ(FMonitor->iArmedDelay(), (109 * 40 + 4 - 3250 + 1) / 2);
  trace.Clear();
  FClock.Advance(FMonitor->iArmedDelay());
  ASSERT_TRUE(QTest::qWaitFor([&] { return FPlayer.FPauses == 1; }, 2000)) << trace.Text();
  EXPECT_EQ(trace.Lines(), (QStringList{"pause at=4400 note=0"}));
}

// A time report waits in the event queue before the monitor hears it: the prediction counts
// from when the player reported, not from when the report arrived.
TEST_F(TMonitorFixture, PredictionCountsFromWhenThePlayerReported) {
  Load(ThreeMarks(), {"A", "B"});
  FPlayer.FReportAgeNs = 15 * 1000000;
  Report(1000);
  EXPECT_EQ(FMonitor->PredictedPosition(), 1015);
  EXPECT_EQ(FMonitor->iArmedDelay(), 2001 - 1015);
}

} // namespace

} // namespace od
