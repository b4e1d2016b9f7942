// The monitor's passes against a scripted player: the position, the playing state, and the
// seeks, stops, announcements and notes shown are what the test sets and records. The project
// and its play state are real, read from files in a temporary folder.

#include "MonitorFixture.h"
#include "playback/TMarkCheck.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace od {

namespace {

// The player and the viewer's two show operations, scripted. MarkShow and PointNoteShow keep
// the flags as the viewer does: an announced mark or a showing note is not shown again, and a
// note shown on a playing player pauses it.
struct TScriptedHost : TMonitorHost {
  TMarkInfo* FInfo = nullptr;
  bool FPlaying = true;
  qint64 FPos = 0;
  std::vector<qint64> FSeeks;
  int FStops = 0;
  int FPauses = 0;
  std::vector<int> FMarksShown;
  std::vector<int> FNotesShown;
  // Run inside SetVideoPosInMs, as the viewer's report handler runs inside a seek.
  std::function<void(qint64)> FOnSeek;
  std::function<void(int)> FOnNote;

  TMarkInfo* MonitorMarkInfo() override { return FInfo; }
  bool IsPlay() override { return FPlaying; }
  qint64 GetVideoPosInMs() override { return FPos; }
  void SetVideoPosInMs(qint64 aMs) override {
    FSeeks.push_back(aMs);
    FPos = aMs;
    if (FOnSeek) FOnSeek(aMs);
  }
  void Stop() override {
    ++FStops;
    FPlaying = false;
  }
  void MarkShow(int aMark) override {
    TMarkProject* project = FInfo->iProject();
    project->GetMark(FInfo->iPlayList().value(aMark));
    if (project->iMark()->isShowing()) return;
    project->iMark()->SetisShowing(true);
    FMarksShown.push_back(aMark);
  }
  void PointNoteShow(int aNote) override {
    TMarkProject* project = FInfo->iProject();
    if (aNote >= project->iCountNotes()) return;
    project->GetPointNote(aNote);
    if (project->iPointNote()->isShowing()) return;
    project->iPointNote()->SetisShowing(true);
    FNotesShown.push_back(aNote);
    if (FPlaying) {
      FPlaying = false;
      ++FPauses;
    }
    if (FOnNote) FOnNote(aNote);
  }
};

// Trace lines of od.playback, while the object lives.
struct TTrace {
  static inline QStringList* FLines = nullptr;
  static inline QtMessageHandler FPrevious = nullptr;
  QStringList FOwn;
  TTrace() {
    FLines = &FOwn;
    QLoggingCategory::setFilterRules(QStringLiteral("od.playback.debug=true"));
    FPrevious = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext& aContext, const QString& aText) {
          if (FLines && QByteArray(aContext.category) == "od.playback") FLines->append(aText);
        });
  }
  ~TTrace() {
    qInstallMessageHandler(FPrevious);
    QLoggingCategory::setFilterRules(QString());
    FLines = nullptr;
  }
};

// A clock the test moves by hand, in nanoseconds.
struct TFakeClock {
  qint64 FNs = 1000000000;
  void Advance(qint64 aMs) { FNs += aMs * 1000000; }
};

void MarkShowing(TMarkInfo& aInfo, const QStringList& aNames) {
  for (const QString& name : aNames) {
    ASSERT_TRUE(aInfo.iProject()->GetMark(name)) << name.toStdString();
    aInfo.iProject()->iMark()->SetisShowing(true);
  }
}

// Marks A 1000-2000, B 3000-4000, C 5000-6000; notes given per case.
TProjectSpec ThreeMarks(std::vector<TNoteSpec> aNotes = {}) {
  TProjectSpec spec;
  spec.FMarks = {{"A", 1000, 2000}, {"B", 3000, 4000}, {"C", 5000, 6000}};
  spec.FNotes = std::move(aNotes);
  return spec;
}

struct TMonitorFixture : testing::Test {
  QTemporaryDir FDir;
  std::unique_ptr<TMarkInfo> FInfo;
  TScriptedHost FHost;
  TFakeClock FClock;
  std::unique_ptr<TMarkMonitor> FMonitor;

  void Load(const TProjectSpec& aSpec, const QStringList& aPlayList) {
    const QString path = FDir.filePath(QStringLiteral("Aula@Teste.mmrk"));
    QFile::remove(path);
    WriteProject(path, aSpec);
    FInfo = LoadPlayState(path, aPlayList);
    FHost.FInfo = FInfo.get();
    FMonitor = std::make_unique<TMarkMonitor>(&FHost);
    FMonitor->SetClock([this] { return FClock.FNs; });
  }
  // One report of aPos from a playing player, and the pass it queues.
  void Report(qint64 aPos) {
    FHost.FPos = aPos;
    FMonitor->TimeReported(aPos);
    QCoreApplication::processEvents();
  }
};

// ---------------------------------------------------------------------------------------------

struct TPassCase {
  const char* FName;
  TProjectSpec FSpec;
  QStringList FPlayList;
  QStringList FAnnounced; // marks flagged as announced before the pass
  bool FPlaying;
  int FPos;
  std::vector<qint64> FSeeks;
  std::vector<int> FMarksShown;
  std::vector<int> FNotesShown;
  int FStops;
};

using TPassTable = TMonitorFixture;

TEST_F(TPassTable, OnePassDecidesAsTheWalkSays) {
  const std::vector<TPassCase> cases = {
      {"empty play list", ThreeMarks(), {}, {}, true, 5500, {}, {}, {}, 0},
      {"empty play list past every mark", ThreeMarks(), {}, {}, true, 9000, {}, {}, {}, 0},
      {"before every mark", ThreeMarks(), {"A", "B"}, {}, true, 500, {}, {}, {}, 0},
      {"inside an announced mark", ThreeMarks(), {"A", "B"}, {"A"}, true, 1500, {}, {}, {}, 0},
      {"inside a mark not announced", ThreeMarks(), {"A", "B"}, {}, true, 1500, {}, {0}, {}, 0},
      {"inside, name in another case", ThreeMarks(), {"a", "b"}, {}, true, 1500, {}, {0}, {}, 0},
      {"past entry 0, entry 1 not announced",
       ThreeMarks(),
       {"A", "B"},
       {"A"},
       true,
       2500,
       {3250},
       {1},
       {},
       0},
      {"past entry 0, entry 1 lies earlier in time",
       ThreeMarks(),
       {"C", "A", "B"},
       {"C"},
       true,
       6100,
       {1250},
       {1},
       {},
       0},
      {"past entry 0 with entry 1 announced, before entry 1",
       ThreeMarks(),
       {"A", "B", "C"},
       {"A", "B"},
       true,
       2500,
       {},
       {},
       {},
       0},
      {"past entry 1 announced, entry 2 not: the walk goes on to entry 1",
       ThreeMarks(),
       {"A", "B", "C"},
       {"A", "B"},
       true,
       4500,
       {5250},
       {2},
       {},
       0},
      {"inside a later mark not announced: the earlier end decides",
       ThreeMarks(),
       {"A", "B"},
       {"A"},
       true,
       3500,
       {3250},
       {1},
       {},
       0},
      {"past the last entry", ThreeMarks(), {"A", "B"}, {"A", "B"}, true, 4001, {}, {}, {}, 1},
      {"past the last entry in list order",
       ThreeMarks(),
       {"C", "A"},
       {"C", "A"},
       true,
       2001,
       {},
       {},
       {},
       1},
      {"name matching no mark is passed over",
       ThreeMarks(),
       {"A", "Nada", "C"},
       {"A"},
       true,
       2500,
       {5250},
       {2},
       {},
       0},
      {"name matching no mark at the end",
       ThreeMarks(),
       {"A", "Nada"},
       {"A"},
       true,
       2500,
       {},
       {},
       {},
       1},
      {"only names matching no mark", ThreeMarks(), {"X", "Y"}, {}, true, 9000, {}, {}, {}, 0},
      {"paused player", ThreeMarks(), {"A", "B"}, {"A"}, false, 2500, {}, {}, {}, 0},
      {"paused player inside a note",
       ThreeMarks({{"N", 2000, 3000, {}}}),
       {"A", "B"},
       {"A"},
       false,
       2500,
       {},
       {},
       {},
       0},
      {"note 10000-10000 at 9999",
       ThreeMarks({{"N", 10000, 10000, {}}}),
       {},
       {},
       true,
       9999,
       {},
       {},
       {},
       0},
      {"note 10000-10000 at 10000",
       ThreeMarks({{"N", 10000, 10000, {}}}),
       {},
       {},
       true,
       10000,
       {},
       {},
       {0},
       0},
      {"note 10000-10000 at 10250",
       ThreeMarks({{"N", 10000, 10000, {}}}),
       {},
       {},
       true,
       10250,
       {},
       {},
       {0},
       0},
      {"note 10000-10000 at 10251",
       ThreeMarks({{"N", 10000, 10000, {}}}),
       {},
       {},
       true,
       10251,
       {},
       {},
       {},
       0},
      {"overlapping notes: the lower index, though it starts later",
       ThreeMarks({{"N0", 5500, 7000, {}}, {"N1", 5000, 6000, {}}}),
       {},
       {},
       true,
       5600,
       {},
       {},
       {0},
       0},
      {"overlapping notes: only the other holds the position",
       ThreeMarks({{"N0", 5500, 7000, {}}, {"N1", 5000, 6000, {}}}),
       {},
       {},
       true,
       5200,
       {},
       {},
       {1},
       0},
      {"a note pauses, so the mark past its end waits",
       ThreeMarks({{"N", 2400, 2600, {}}}),
       {"A", "B"},
       {"A"},
       true,
       2500,
       {},
       {},
       {0},
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.FName);
    Load(c.FSpec, c.FPlayList);
    MarkShowing(*FInfo, c.FAnnounced);
    FHost = TScriptedHost();
    FHost.FInfo = FInfo.get();
    FHost.FPlaying = c.FPlaying;
    FHost.FPos = c.FPos;
    FMonitor->RunPass();
    EXPECT_EQ(FHost.FSeeks, c.FSeeks);
    EXPECT_EQ(FHost.FMarksShown, c.FMarksShown);
    EXPECT_EQ(FHost.FNotesShown, c.FNotesShown);
    EXPECT_EQ(FHost.FStops, c.FStops);
    EXPECT_EQ(FInfo->iStoped(), c.FStops > 0);
    EXPECT_EQ(FInfo->iPlaying(), c.FStops == 0);
  }
}

// A mark is announced once: the walk over a list played to its end announces each entry in
// list order, jumps to each next entry and stops after the last.
TEST_F(TMonitorFixture, PlaysTheListInListOrderToTheEnd) {
  TTrace trace;
  Load(ThreeMarks(), {"B", "A", "C"});
  for (int pos : {3000, 3500, 4001, 1300, 2001, 5250, 5900, 6001}) {
    if (!FHost.FPlaying) break;
    Report(pos);
  }
  EXPECT_EQ(FHost.FMarksShown, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(FHost.FSeeks, (std::vector<qint64>{1250, 5250}));
  EXPECT_EQ(FHost.FStops, 1);
  EXPECT_TRUE(FInfo->iStoped());
  EXPECT_EQ(trace.FOwn,
            (QStringList{"jump from=4001 end=4000 to=1250 index=1",
                         "jump from=2001 end=2000 to=5250 index=2", "end at=6001 end=6000"}));
}

TEST_F(TMonitorFixture, NoteTracePausesAndAResumedNoteDoesNotPauseAgain) {
  TTrace trace;
  Load(ThreeMarks({{"N", 10000, 12000, {}}}), {});
  Report(10100);
  EXPECT_EQ(FHost.FNotesShown, (std::vector<int>{0}));
  EXPECT_EQ(FHost.FPauses, 1);
  EXPECT_EQ(trace.FOwn, (QStringList{"pause at=10100 note=0"}));

  // Reports while paused change nothing.
  FHost.FPlaying = false;
  Report(10100);
  EXPECT_EQ(FHost.FPauses, 1);

  // The user resumes inside the window: it plays on through the note.
  FHost.FPlaying = true;
  FMonitor->Played();
  for (int pos : {10300, 11000, 12000, 12250}) {
    FClock.Advance(pos == 10300 ? 0 : 700);
    Report(pos);
  }
  EXPECT_EQ(FHost.FPauses, 1);
  EXPECT_EQ(FHost.FNotesShown, (std::vector<int>{0}));

  // Out of the window, and back in: it pauses again.
  FClock.Advance(1000);
  Report(12251);
  FMonitor->Seeked(11000);
  FHost.FPos = 11000;
  QCoreApplication::processEvents();
  EXPECT_EQ(FHost.FPauses, 2);

  // A seek inside the window of a note resumed from brings it back as well.
  FHost.FPlaying = true;
  FMonitor->Played();
  QCoreApplication::processEvents();
  EXPECT_EQ(FHost.FPauses, 2);
  FMonitor->Seeked(10500);
  FHost.FPos = 10500;
  QCoreApplication::processEvents();
  EXPECT_EQ(FHost.FPauses, 3);

  // So does a report far from where the player should be: a seek someone else made.
  FHost.FPlaying = true;
  FMonitor->Played();
  QCoreApplication::processEvents();
  EXPECT_EQ(FHost.FPauses, 3);
  Report(11800);
  EXPECT_EQ(FHost.FPauses, 4);
}

// libvlc's time stands still between reports: a note brought by the timer pauses the player
// short of where libvlc last said it was, and resuming goes on from the pause.
TEST_F(TMonitorFixture, ResumeGoesOnFromWhereTheNotePaused) {
  Load(ThreeMarks({{"N", 1500, 1600, {}}}), {});
  Report(1250);
  EXPECT_EQ(FMonitor->iArmedDelay(), 250);
  FClock.Advance(250);
  FMonitor->RunPass(true);
  EXPECT_EQ(FHost.FPauses, 1);
  FClock.Advance(3000);
  FHost.FPlaying = true;
  FMonitor->Played();
  QCoreApplication::processEvents();
  EXPECT_EQ(FMonitor->PredictedPosition(), 1500);
  FClock.Advance(32);
  Report(1532);
  EXPECT_EQ(FHost.FPauses, 1);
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
  FHost.FInfo = nullptr;
  FClock.Advance(20);
  QElapsedTimer wait;
  wait.start();
  while (wait.elapsed() < 150)
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
  EXPECT_EQ(timerPasses, 1);
  EXPECT_EQ(FMonitor->iArmedDelay(), -1);
}

// libvlc lands a seek a little short of its target. Started at C (list C, A, B) by a seek to
// 5001 that lands at 4991, the walk must not take the position for one past A and before C,
// and jump to B.
TEST_F(TMonitorFixture, ASeekLandingShortOfAMarkCountsAsLandedInIt) {
  TTrace trace;
  Load(ThreeMarks(), {"C", "A", "B"});
  MarkShowing(*FInfo, {"C"});
  FMonitor->Seeked(5001);
  FHost.FPos = 4991;
  QCoreApplication::processEvents();
  Report(4991);
  FClock.Advance(200);
  Report(5200);
  EXPECT_TRUE(FHost.FSeeks.empty());
  EXPECT_TRUE(FHost.FMarksShown.empty());
  // Far short of the target is not a landing on it: the walk goes as the position says.
  FMonitor->Seeked(5001);
  FHost.FPos = 4500;
  QCoreApplication::processEvents();
  EXPECT_EQ(FHost.FSeeks, (std::vector<qint64>{3250}));
  EXPECT_EQ(trace.FOwn, (QStringList{"jump from=4500 end=2000 to=3250 index=2"}));
}

// A note resumed from lets a later note that overlaps it pause in its turn.
TEST_F(TMonitorFixture, ResumedNoteLetsAnOverlappingNotePause) {
  Load(ThreeMarks({{"N0", 10000, 14000, {}}, {"N1", 12000, 12500, {}}}), {});
  Report(10100);
  FHost.FPlaying = true;
  FMonitor->Played();
  QCoreApplication::processEvents();
  FClock.Advance(1500);
  Report(11600);
  EXPECT_EQ(FHost.FNotesShown, (std::vector<int>{0}));
  FClock.Advance(500);
  Report(12100);
  EXPECT_EQ(FHost.FNotesShown, (std::vector<int>{0, 1}));
}

TEST_F(TMonitorFixture, RepeatReturnsToTheStartOfTheMarkInsteadOfMovingOn) {
  TTrace trace;
  Load(ThreeMarks(), {"A", "B"});
  FMonitor->SetiRepeat(true);
  Report(1500);
  Report(2001);
  EXPECT_EQ(FHost.FSeeks, (std::vector<qint64>{1001}));
  EXPECT_EQ(FHost.FMarksShown, (std::vector<int>{0}));
  // A seek elsewhere (the report is far from the prediction): the walk moves on from there,
  // and the mark it lands in is the one repeated. The last mark repeats instead of ending.
  Report(3500);
  Report(4100);
  EXPECT_EQ(FHost.FSeeks, (std::vector<qint64>{1001, 3250, 3001}));
  EXPECT_EQ(FHost.FStops, 0);
  EXPECT_FALSE(FInfo->iStoped());
  EXPECT_EQ(trace.FOwn, (QStringList{"repeat from=2001 end=2000 to=1001 index=0",
                                     "jump from=3500 end=2000 to=3250 index=1",
                                     "repeat from=4100 end=4000 to=3001 index=1"}));
  // Off again, the walk moves on.
  FMonitor->SetiRepeat(false);
  Report(4100);
  EXPECT_EQ(FHost.FStops, 1);
}

TEST_F(TMonitorFixture, PlayListChangedIsResolvedAgain) {
  Load(ThreeMarks(), {"A"});
  Report(1500);
  Report(1700);
  Report(1900);
  EXPECT_EQ(FMonitor->iResolveCount(), 1);
  EXPECT_EQ(FHost.FMarksShown, (std::vector<int>{0}));
  FHost.FMarksShown.clear();
  FInfo->iPlayList().append(QStringLiteral("C"));
  Report(2500);
  EXPECT_EQ(FHost.FSeeks, (std::vector<qint64>{5250}));
  EXPECT_EQ(FHost.FMarksShown, (std::vector<int>{1}));
  EXPECT_EQ(FMonitor->iResolveCount(), 2);
}

TEST_F(TMonitorFixture, PassesWithoutAPlayStateDoNothing) {
  Load(ThreeMarks({{"N", 1000, 3000, {}}}), {"A", "B"});
  FHost.FInfo = nullptr;
  Report(1500);
  EXPECT_TRUE(FHost.FMarksShown.empty());
  EXPECT_TRUE(FHost.FNotesShown.empty());

  // A monitor released with passes still queued: they never run.
  FHost.FInfo = FInfo.get();
  FHost.FPos = 1500;
  FMonitor->TimeReported(1500);
  FMonitor->TimeReported(1600);
  FMonitor.reset();
  QCoreApplication::processEvents();
  EXPECT_TRUE(FHost.FNotesShown.empty());
}

// A note whose link opens another project: the rest of the pass belongs to the old media.
TEST_F(TMonitorFixture, StepsStopWhenTheCurrentProjectChanges) {
  Load(ThreeMarks({{"N", 2400, 2600, {}}}), {"A", "B"});
  const QString other = FDir.filePath(QStringLiteral("Outra@Teste.mmrk"));
  WriteProject(other, ThreeMarks());
  auto otherInfo = LoadPlayState(other, {"A", "B"});
  MarkShowing(*otherInfo, {"A"});
  FHost.FOnNote = [&](int) {
    FHost.FInfo = otherInfo.get();
    FHost.FPlaying = true; // the other project plays
  };
  Report(2500);
  EXPECT_EQ(FHost.FNotesShown, (std::vector<int>{0}));
  EXPECT_TRUE(FHost.FSeeks.empty());
  EXPECT_TRUE(FHost.FMarksShown.empty());
}

// A seek made by a step reports a time inside the call when the player is not playing; the
// report handler runs a pass right there. That pass waits for the one under way.
TEST_F(TMonitorFixture, NoPassRunsInsideAPass) {
  Load(ThreeMarks(), {"A", "B"});
  MarkShowing(*FInfo, {"A"});
  int passes = 0;
  QObject::connect(FMonitor.get(), &TMarkMonitor::PassDone, [&] { ++passes; });
  int passesAtSeek = -1;
  int passesAfterNested = -1;
  FHost.FOnSeek = [&](qint64 aMs) {
    passesAtSeek = passes;
    FMonitor->TimeReported(aMs);
    FMonitor->RunPass();
    passesAfterNested = passes;
  };
  FHost.FPos = 2500;
  FMonitor->RunPass();
  EXPECT_EQ(passesAtSeek, 0);
  EXPECT_EQ(passesAfterNested, 0);
  EXPECT_EQ(passes, 1);
  EXPECT_EQ(FHost.FMarksShown, (std::vector<int>{1}));
  QCoreApplication::processEvents();
  EXPECT_EQ(passes, 3); // the queued report's pass and the one owed
  EXPECT_EQ(FHost.FSeeks, (std::vector<qint64>{3250}));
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
  FHost.FPos = 1290;
  FMonitor->TimeReported(1290);
  FClock.Advance(40);
  QCoreApplication::processEvents();
  EXPECT_EQ(FMonitor->iArmedDelay(), 2001 - 1290 - 40);

  // Cancelled on pause, armed again on resume, from where the player paused.
  FHost.FPlaying = false;
  FMonitor->Paused();
  EXPECT_EQ(FMonitor->iArmedDelay(), -1);
  FClock.Advance(5000);
  FHost.FPlaying = true;
  FMonitor->Played();
  EXPECT_EQ(FMonitor->iArmedDelay(), 2001 - 1290 - 40);
  QCoreApplication::processEvents();

  // Past A with B not announced yet: the walk jumps into B, whose end comes next.
  FClock.Advance(100);
  Report(3300);
  EXPECT_EQ(FHost.FSeeks, (std::vector<qint64>{3250}));
  EXPECT_EQ(FMonitor->iNextBoundary(), 4001);
  FClock.Advance(800);
  Report(4100);
  // Past the last mark: stopped, nothing armed.
  EXPECT_EQ(FHost.FStops, 1);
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
  TTrace trace;
  Load(ThreeMarks(), {"A", "B"});
  MarkShowing(*FInfo, {"A"});
  bool fromTimer = false;
  QObject::connect(FMonitor.get(), &TMarkMonitor::PassDone, [&](bool aTimer) {
    if (aTimer) fromTimer = true;
  });
  Report(1985);
  EXPECT_EQ(FMonitor->iArmedDelay(), 16);
  FClock.Advance(20); // the player's own time stays at 1985
  QElapsedTimer wait;
  wait.start();
  while (!fromTimer && wait.elapsed() < 2000)
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  ASSERT_TRUE(fromTimer);
  EXPECT_EQ(FHost.FSeeks, (std::vector<qint64>{3250}));
  EXPECT_EQ(FHost.FMarksShown, (std::vector<int>{1}));
  EXPECT_EQ(trace.FOwn, (QStringList{"jump from=2005 end=2000 to=3250 index=1"}));
  // From the jump on, the prediction starts at the target.
  EXPECT_EQ(FMonitor->iNextBoundary(), 4001);
  EXPECT_EQ(FMonitor->iArmedDelay(), 4001 - 3250);
}

} // namespace

} // namespace od
