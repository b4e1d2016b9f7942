// The monitor end to end: a project opened by the project manager and played by the viewer
// through real libvlc (dummy outputs), its play list walked to the end.

#include "../support/ConfigFolder.h"
#include "../support/Openings.h"
#include "../support/PlaybackTrace.h"
#include "../support/ProjectBuilder.h"
#include "../support/Recorders.h"
#include "FrameBars.h"
#include "MediaClock.h"
#include "common/Messages.h"
#include "common/MomentLink.h"
#include "common/Shell.h"
#include "playback/TMarkCheck.h"
#include "playback/TMediaTrackBar.h"
#include "playback/TPasLibVlcPlayer.h"
#include "presentation/TfrmManager.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMimeData>
#include <QPointer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <atomic>
#include <gtest/gtest.h>
#include <limits>

namespace od {

namespace {

QStringList Matching(const QStringList& aLines, const QString& aPattern) {
  QStringList out;
  const QRegularExpression re(aPattern);
  for (const QString& line : aLines)
    if (re.match(line).hasMatch()) out << line;
  return out;
}

// A click on the viewer's button aName.
void ClickButton(const TfrmViewer* aViewer, const char* aName) {
  auto* button = aViewer->findChild<QToolButton*>(QString::fromLatin1(aName));
  ASSERT_NE(button, nullptr) << aName;
  QTest::mouseClick(button, Qt::LeftButton);
}

// The number after "aName=" in aLine.
int Field(const QString& aLine, const QString& aName) {
  const auto match = QRegularExpression("\\b" + aName + "=(-?\\d+)").match(aLine);
  return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// The frame-numbered video in aDir, and the path of a project for it there.
QString LessonIn(const QTemporaryDir& aDir) {
  EXPECT_TRUE(QFile::copy(QStringLiteral(OD_TEST_DATA "/media/frames.mp4"),
                          aDir.filePath(QStringLiteral("Aula.mp4"))));
  return aDir.filePath(QStringLiteral("Aula@Teste.mmrk"));
}

TEST(MonitorPresentation, WalksAPlayListOutOfTimeOrderWithANoteToTheEnd) {
  QTemporaryDir dir;
  const QString path = LessonIn(dir);
  TProjectSpec spec;
  spec.marks = {{"A", 1000, 2000}, {"B", 3000, 4000}, {"C", 5000, 6000}};
  spec.groups = {PlayList({"C", "A", "B"})};
  spec.notes = {{"Dica", 1500, 1600, {{"Site", "https://example.org/dica", "", "URL", true}}}};
  WriteProject(path, spec);
  const QStringList before = QDir(dir.path()).entryList(QDir::Files, QDir::Name);

  TPlaybackTrace trace;
  TShellRecorder shell;
  const QList<TShellRequest>& opened = shell.requests;
  TMessageRecorder recorder;
  const QStringList& messages = recorder.texts;

  {
    TfrmManager manager(0);
    bool closed = false;
    QObject::connect(&manager, &TfrmManager::Closed, [&] { closed = true; });
    ASSERT_TRUE(Opened(manager, path));
    manager.ProjectShow(0, true);
    ASSERT_TRUE(manager.Viewer());
    TPasLibVlcPlayer* player = manager.Viewer()->Player();
    // Repeat is off at first; the button turns the monitor's repeat mode on and off.
    auto* repeat = manager.Viewer()->findChild<QToolButton*>(QStringLiteral("btnRepeat"));
    ASSERT_NE(repeat, nullptr);
    EXPECT_TRUE(repeat->isCheckable());
    EXPECT_FALSE(repeat->isChecked());
    QTest::mouseClick(repeat, Qt::LeftButton);
    EXPECT_TRUE(manager.Viewer()->MarkCheck()->iRepeat());
    QTest::mouseClick(repeat, Qt::LeftButton);
    EXPECT_FALSE(manager.Viewer()->MarkCheck()->iRepeat());

    // C, then A: the note inside A pauses the player and opens its web link.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !trace.Lines("pause").isEmpty(); }, 20000))
        << trace.Text();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !player->IsPlay(); }, 2000));
    // The bar shows where the picture stopped, not the last report before it.
    const auto* track =
        manager.Viewer()->findChild<TMediaTrackBar*>(QStringLiteral("advTrckBrMediaTrack"));
    ASSERT_NE(track, nullptr);
    EXPECT_GE(track->Position(), Field(trace.Lines("pause").at(0), "at") - 40);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened[0].arguments.contains(QStringLiteral("https://example.org/dica")))
        << opened[0].arguments.join(' ').toStdString();
    // Paused, the player stays paused: reports while paused do not pause it again.
    TMediaClock clock;
    ASSERT_TRUE(clock.Wait(700));
    EXPECT_FALSE(player->IsPlay());
    EXPECT_EQ(trace.Lines("pause").size(), 1);

    // Resumed inside the note's window, it plays on through A and B to the end.
    ASSERT_NO_FATAL_FAILURE(ClickButton(manager.Viewer(), "jvImgPlay"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return closed; }, 20000)) << trace.Text();
    EXPECT_EQ(opened.size(), 1);
  }
  QCoreApplication::processEvents();

  const QStringList lines = trace.Lines();
  const QString all = lines.join('\n');
  SCOPED_TRACE(all.toStdString());
  // Marks announced in play-list order.
  const QStringList marks = Matching(lines, "^mark ");
  ASSERT_EQ(marks.size(), 3);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(Field(marks[i], "index"), i);
  // The jumps: from the end of C to A, from the end of A to B, each announcing the next entry.
  const QStringList jumps = Matching(lines, "^jump ");
  ASSERT_EQ(jumps.size(), 2);
  EXPECT_EQ(Field(jumps[0], "end"), 6000);
  EXPECT_EQ(Field(jumps[0], "to"), 1250);
  EXPECT_EQ(Field(jumps[0], "index"), 1);
  EXPECT_GT(Field(jumps[0], "from"), 6000);
  EXPECT_EQ(Field(jumps[1], "end"), 2000);
  EXPECT_EQ(Field(jumps[1], "to"), 3250);
  EXPECT_EQ(Field(jumps[1], "index"), 2);
  // One pause, at the note, inside its window.
  const QStringList pauses = Matching(lines, "^pause ");
  ASSERT_EQ(pauses.size(), 1);
  EXPECT_EQ(Field(pauses[0], "note"), 0);
  EXPECT_GE(Field(pauses[0], "at"), 1500);
  EXPECT_LE(Field(pauses[0], "at"), 1850);
  // The end after B, then the entry handed back and the manager closed.
  const QStringList ends = Matching(lines, "^end ");
  ASSERT_EQ(ends.size(), 1);
  EXPECT_EQ(Field(ends[0], "end"), 4000);
  EXPECT_GT(all.indexOf(QRegularExpression("^pop ", QRegularExpression::MultilineOption)),
            all.indexOf(QRegularExpression("^end ", QRegularExpression::MultilineOption)));
  EXPECT_TRUE(all.contains(QRegularExpression("^closed$", QRegularExpression::MultilineOption)));
  // The working copy and the backup are gone: the folder holds what it held before.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files, QDir::Name), before);
  EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

// ---------------------------------------------------------------------------------------------
// The shapes of lesson the walk must get right, each played through real libvlc on frames.mp4
// (20 s, 25 pictures a second, each picture showing its number).

// The picture last shown, by its number; written on libvlc's video thread.
std::atomic<int> gShown{-1};

// What the walk traced, without the fields that depend on timing: "at", "from", "name" and
// "project" go, and a jump that did not move the player reads "to=here".
QStringList Walk(const QStringList& aTrace) {
  QStringList out;
  const QRegularExpression kept("^(mark|jump|end|repeat|pause|hold|pop|closed|link)\\b");
  for (QString line : aTrace) {
    if (!kept.match(line).hasMatch()) continue;
    const int from = Field(line, "from");
    if (line.startsWith("jump") && from >= 0 && Field(line, "to") == from)
      line.replace(QRegularExpression("\\bto=\\d+"), "to=here");
    line.remove(QRegularExpression(" (at|from|name|target)=(\"[^\"]*\"|\\S+)"));
    out << line;
  }
  return out;
}

struct TWalkCase {
  const char* FName;
  TProjectSpec FSpec;
  // A second project beside the first, "Anexo@Extra.mmrk" on the same media; none when empty.
  QList<TMarkSpec> FLinked;
  // Started by a click on Play, as with "Auto play" off; else as a presentation starts.
  bool FByPlayClick = false;
  bool FRepeat = false;
  // Run once, when the trace first holds a line starting with FWhen.
  QString FWhen;
  std::function<void(TfrmViewer&)> FAction;
  QStringList FWalk;
};

void PrintTo(const TWalkCase& aCase, std::ostream* aOut) {
  *aOut << aCase.FName;
}

TProjectSpec Lesson(const QList<TMarkSpec>& aMarks, const QStringList& aPlayList,
                    const QList<TNoteSpec>& aNotes = {}) {
  TProjectSpec spec;
  spec.marks = aMarks;
  spec.groups = {PlayList(aPlayList)};
  spec.notes = aNotes;
  return spec;
}

const TWalkCase kWalkCases[] = {
    {"InTimeOrderWithAdjacentMarks",
     Lesson({{"A", 1000, 2000}, {"B", 2000, 3000}, {"C", 3001, 4000}}, {"A", "B", "C"}),
     {},
     false,
     false,
     {},
     {},
     {"mark index=0", "jump end=2000 to=here index=1", "mark index=1",
      "jump end=3000 to=here index=2", "mark index=2", "end end=4000", "pop id=0", "closed"}},
    {"OutOfOrderWithAdjacentMarks",
     Lesson({{"A", 1000, 2000}, {"B", 2000, 3000}}, {"B", "A"}),
     {},
     false,
     false,
     {},
     {},
     {"mark index=0", "jump end=3000 to=1250 index=1", "mark index=1", "end end=2000", "pop id=0",
      "closed"}},
    {"LastMarkToTheEndOfTheMedia",
     Lesson({{"A", 1000, 2000}, {"Z", 18500, 20000}}, {"A", "Z"}),
     {},
     false,
     false,
     {},
     {},
     {"mark index=0", "jump end=2000 to=18750 index=1", "mark index=1", "end end=20000", "pop id=0",
      "closed"}},
    {"LinkedMarkToTheEndOfItsMedia",
     Lesson({{"A", 1000, 3000}}, {"A"},
            {{"N", 1500, 1600, {{"Marca", "Anexo@Extra.mmrk", "Z", "MARK", true}}}}),
     {{"Z", 18500, 20000}},
     false,
     false,
     {},
     {},
     {"mark index=0", "pause note=0", "link kind=mark result=followed", "mark index=0",
      "end end=20000", "pop id=1", "mark index=0", "end end=3000", "pop id=0", "closed"}},
    {"RepeatOfAMarkEndingAtTheMediaEnd",
     Lesson({{"Z", 18500, 20000}}, {"Z"}),
     {},
     false,
     true,
     QStringLiteral("repeat"),
     [](TfrmViewer& aViewer) { ClickButton(&aViewer, "btnRepeat"); },
     {"mark index=0", "repeat end=20000 to=18501 index=0", "end end=20000", "pop id=0", "closed"}},
    {"SeekIntoAnotherMark",
     Lesson({{"A", 1000, 2500}, {"B", 5000, 7000}, {"C", 9000, 9500}}, {"A", "B", "C"}),
     {},
     false,
     false,
     QStringLiteral("mark index=0"),
     [](TfrmViewer& aViewer) { aViewer.SeekBy(5000); },
     {"mark index=0", "mark index=1", "jump end=7000 to=9250 index=2", "mark index=2",
      "end end=9500", "pop id=0", "closed"}},
    {"SeekIntoAGap",
     Lesson({{"A", 1000, 2000}, {"B", 3000, 4000}, {"C", 8000, 8500}}, {"A", "B", "C"}),
     {},
     false,
     false,
     QStringLiteral("mark index=0"),
     [](TfrmViewer& aViewer) { aViewer.Player()->SetVideoPosInMs(5000); },
     {"mark index=0", "mark index=2", "end end=8500", "pop id=0", "closed"}},
    {"AutoPlayOffStartsOnPlay",
     Lesson({{"A", 1000, 2000}, {"B", 3000, 3500}}, {"A", "B"}),
     {},
     true,
     false,
     {},
     {},
     {"mark index=0", "jump end=2000 to=3250 index=1", "mark index=1", "end end=3500", "pop id=0",
      "closed"}},
};

class MonitorWalk : public testing::TestWithParam<TWalkCase> {};

TEST_P(MonitorWalk, WalksThePlayListAndShowsTheRightPictureAtEachBoundary) {
  const TWalkCase& c = GetParam();
  QTemporaryDir dir;
  const QString media = QStringLiteral(OD_TEST_DATA "/media/frames.mp4");
  ASSERT_TRUE(QFile::copy(media, dir.filePath(QStringLiteral("Aula.mp4"))));
  const QString path = dir.filePath(QStringLiteral("Aula@Teste.mmrk"));
  WriteProject(path, c.FSpec);
  if (!c.FLinked.empty()) {
    ASSERT_TRUE(QFile::copy(media, dir.filePath(QStringLiteral("Anexo.mp4"))));
    TProjectSpec linked;
    linked.marks = c.FLinked;
    WriteProject(dir.filePath(QStringLiteral("Anexo@Extra.mmrk")), linked);
  }
  const QStringList before = QDir(dir.path()).entryList(QDir::Files, QDir::Name);

  TPlaybackTrace trace;
  // The picture shown when each boundary line was traced.
  QList<int> pictures;
  TShellRecorder shell;
  TMessageRecorder messages;
  {
    TfrmManager manager(0);
    bool closed = false;
    QObject::connect(&manager, &TfrmManager::Closed, [&] { closed = true; });
    ASSERT_TRUE(Opened(manager, path));
    manager.ProjectShow(0, false);
    TfrmViewer* viewer = manager.Viewer();
    ASSERT_TRUE(viewer);
    QObject::connect(viewer->Player(), &TPasLibVlcPlayer::OnPicturePresented, viewer,
                     [viewer] { gShown = FrameNumberOf(viewer->Player()->PresentedPicture()); });
    gShown = -1;
    if (c.FRepeat) {
      ASSERT_NO_FATAL_FAILURE(ClickButton(viewer, "btnRepeat"));
    }
    if (c.FByPlayClick) {
      // Nothing plays until Play is pressed.
      EXPECT_FALSE(viewer->Player()->HasMedia());
      ASSERT_NO_FATAL_FAILURE(ClickButton(viewer, "jvImgPlay"));
    } else {
      manager.PlayNextTrecho(0);
    }
    bool acted = c.FWhen.isEmpty();
    int seen = 0;
    const bool done = QTest::qWaitFor(
        [&] {
          const QStringList lines = trace.Lines();
          for (; seen < lines.size(); ++seen) {
            const QString& line = lines.at(seen);
            if (line.startsWith("jump") || line.startsWith("end") || line.startsWith("repeat"))
              pictures << gShown * 40;
            if (!acted && line.startsWith(c.FWhen) && manager.Viewer()) {
              acted = true;
              c.FAction(*manager.Viewer());
            }
          }
          return closed;
        },
        30000);
    ASSERT_TRUE(done) << trace.Text();
  }
  QCoreApplication::processEvents();

  SCOPED_TRACE(trace.Text());
  EXPECT_EQ(Walk(trace.Lines()), c.FWalk);
  // At each boundary the picture is the one at the end of the mark (the end of the media for a
  // mark that reaches it), within a few pictures.
  const QStringList boundaries = Matching(trace.Lines(), "^(jump|end|repeat) ");
  ASSERT_EQ(boundaries.size(), pictures.size());
  for (int i = 0; i < boundaries.size(); ++i) {
    const int end = std::min(Field(boundaries[i], "end"), 20000 - 40);
    EXPECT_NEAR(pictures[i], end, 250) << boundaries[i].toStdString();
  }
  // Nothing left beside the projects, nothing said to the user.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files, QDir::Name), before);
  EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Shapes, MonitorWalk, testing::ValuesIn(kWalkCases),
                         [](const testing::TestParamInfo<TWalkCase>& aInfo) {
                           return std::string(aInfo.param.FName);
                         });

// A seek or a link past the end of the lesson (the latest end of the play list's marks; with no
// play list, the media's end less TfrmViewer::kEndMargin) waits there, paused on the picture of
// that moment, and says so, instead of the walk ending the lesson; played on, the walk goes on
// from the mark that ends there. One far back goes to the lesson's start.
struct TEndCase {
  const char* FName;
  TProjectSpec FSpec;
  // Run once the media plays and the trace holds a line starting with FWhen (empty: once it
  // plays past 500 ms); none: the lesson is opened by a link to 999999999 ms.
  QString FWhen;
  std::function<void(TfrmViewer&)> FAction;
  // Where it waits; -1: it does not.
  qint64 FHeld;
  const char* FSaid;
  // The walk, Play pressed once it waits; empty: the presentation stays open after the end.
  QStringList FWalk;
};
void PrintTo(const TEndCase& aCase, std::ostream* aOut) {
  *aOut << aCase.FName;
}

TProjectSpec Marks(const QList<TMarkSpec>& aMarks, const QStringList& aPlayList) {
  TProjectSpec spec;
  spec.marks = aMarks;
  if (!aPlayList.isEmpty()) spec.groups = {PlayList(aPlayList)};
  return spec;
}

const TEndCase kEndCases[] = {
    {"KeysPastTheEnd",
     Marks({{"A", 1000, 2000}, {"B", 3000, 4000}}, {"A", "B"}),
     QStringLiteral("mark index=0"),
     [](TfrmViewer& aViewer) { aViewer.SeekBy(5000); },
     4000,
     "→ 00:00:04 / 00:00:20 — fim da aula",
     {"mark index=0", "mark index=1", "hold", "end end=4000", "pop id=0", "closed"}},
    // The remote control's Seek by a day's worth, and the track bar or SetPosition past the end.
    {"FarPastTheEnd",
     Marks({{"A", 1000, 2000}, {"B", 3000, 4000}}, {"A", "B"}),
     QStringLiteral("mark index=0"),
     [](TfrmViewer& aViewer) { aViewer.SeekBy(std::numeric_limits<int>::max()); },
     4000,
     "→ 00:00:04 / 00:00:20 — fim da aula",
     {"mark index=0", "mark index=1", "hold", "end end=4000", "pop id=0", "closed"}},
    {"TrackBarPastTheEnd",
     Marks({{"A", 1000, 2000}, {"B", 3000, 4000}}, {"A", "B"}),
     QStringLiteral("mark index=0"),
     [](TfrmViewer& aViewer) { aViewer.SeekTo(15000, false); },
     4000,
     "→ 00:00:04 / 00:00:20 — fim da aula",
     {"mark index=0", "mark index=1", "hold", "end end=4000", "pop id=0", "closed"}},
    {"LinkPastTheEnd",
     Marks({{"A", 1000, 2000}, {"B", 3000, 4000}}, {"A", "B"}),
     {},
     {},
     4000,
     "O link passa do fim da aula: ela espera no fim, em 00:00:04.",
     {"mark index=1", "hold", "end end=4000", "pop id=0", "closed"}},
    // The mark that ends last is not the last of the list: the walk goes on from it.
    {"PastTheLatestEndOutOfOrder",
     Marks({{"A", 1000, 2000}, {"B", 3000, 4000}}, {"B", "A"}),
     QStringLiteral("mark index=0"),
     [](TfrmViewer& aViewer) { aViewer.SeekBy(20000); },
     4000,
     "→ 00:00:04 / 00:00:20 — fim da aula",
     {"mark index=0", "hold", "jump end=4000 to=1250 index=1", "mark index=1", "end end=2000",
      "pop id=0", "closed"}},
    // No play list: nothing ends the presentation; the media's end waits all the same.
    {"NoPlayList",
     Marks({{"A", 1000, 2000}}, {}),
     {},
     [](TfrmViewer& aViewer) { aViewer.SeekBy(60000); },
     20000 - TfrmViewer::kEndMargin,
     "→ 00:00:19 / 00:00:20 — fim da aula",
     {}},
    {"FarBack",
     Marks({{"A", 1000, 2000}, {"B", 3000, 4000}}, {"A", "B"}),
     QStringLiteral("mark index=1"),
     [](TfrmViewer& aViewer) { aViewer.SeekBy(std::numeric_limits<int>::min()); },
     -1,
     "← 00:00:01 / 00:00:20 — início da aula",
     {"mark index=0", "jump end=2000 to=3250 index=1", "mark index=1", "mark index=0",
      "jump end=2000 to=3250 index=1", "mark index=1", "end end=4000", "pop id=0", "closed"}},
};

class MonitorEnds : public testing::TestWithParam<TEndCase> {};

TEST_P(MonitorEnds, ASeekPastTheLessonWaitsAtItsEndAndSaysSo) {
  const TEndCase& c = GetParam();
  QTemporaryDir dir;
  const QString path = LessonIn(dir);
  WriteProject(path, c.FSpec);
  TPlaybackTrace trace;
  TMessageRecorder messages;
  bool closed = false;
  TfrmManager manager(0);
  QObject::connect(&manager, &TfrmManager::Closed, [&] { closed = true; });
  ASSERT_TRUE(Opened(manager, path));
  // The viewer is made first, so that every picture presented is counted from the media's start.
  manager.ProjectShow(0, false);
  // Gone with the presentation once the walk ends it.
  const QPointer<TfrmViewer> viewer = manager.Viewer();
  ASSERT_TRUE(viewer);
  const QPointer<TPasLibVlcPlayer> player = viewer->Player();
  QObject::connect(player.data(), &TPasLibVlcPlayer::OnPicturePresented, viewer.data(),
                   [shown = player.data()] { gShown = FrameNumberOf(shown->PresentedPicture()); });
  gShown = -1;
  const bool byLink = !c.FAction;
  if (byLink) {
    manager.ProjectList().Entry(0)->iMarkInfo()->SetiPlaying(false);
    TMomentLink far;
    far.startMs = 999999999;
    manager.ProjectShow(0, true, far);
  } else {
    manager.StartPlayList();
  }
  const auto* feedback = viewer->findChild<QLabel*>(QStringLiteral("lblFeedback"));
  ASSERT_NE(feedback, nullptr);
  QString said;
  bool acted = byLink;
  const auto act = [&] {
    // Once the media plays (its length known).
    if (acted || !player || !player->IsPlay() || player->GetVideoPosInMs() <= 0) return;
    const QStringList lines = trace.Lines();
    const bool now = c.FWhen.isEmpty()
                         ? player->GetVideoPosInMs() > 500
                         : std::any_of(lines.cbegin(), lines.cend(), [&](const QString& aLine) {
                             return aLine.startsWith(c.FWhen);
                           });
    if (!now) return;
    acted = true;
    c.FAction(*viewer);
    said = feedback->text();
  };
  if (byLink) said = feedback->text();

  if (c.FHeld >= 0) {
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          act();
          return !trace.Lines("hold").isEmpty();
        },
        20000))
        << trace.Text();
    // Paused there, on that moment's picture, and still presenting.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !player->IsPlay(); }, 2000));
    EXPECT_EQ(player->State(), TPasLibVlcPlayer::TPlayerState::Paused);
    const QString hold = trace.Lines("hold").at(0);
    EXPECT_NEAR(Field(hold, "at"), c.FHeld, 40) << hold.toStdString();
    TMediaClock clock;
    ASSERT_TRUE(clock.Wait(700));
    EXPECT_FALSE(closed);
    EXPECT_NEAR(gShown * 40, c.FHeld, 120) << trace.Text();
    EXPECT_NEAR(viewer->MarkCheck()->KnownPosition(), c.FHeld, 40);
    EXPECT_EQ(said, QString::fromUtf8(c.FSaid));
    EXPECT_TRUE(trace.Lines("end").isEmpty()) << trace.Text();
    if (byLink) {
      EXPECT_EQ(trace.Lines("start"),
                QStringList{QStringLiteral("start at=999999999 end=%1").arg(c.FHeld)});
    }
    // Played on from there.
    ClickButton(viewer, "jvImgPlay");
  }
  if (c.FWalk.isEmpty()) {
    // Nothing ends the presentation: the media plays to its end and stays there.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !player->HasMedia(); }, 10000)) << trace.Text();
    TMediaClock clock;
    ASSERT_TRUE(clock.Wait(500));
    EXPECT_FALSE(closed);
  } else {
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          act();
          return closed;
        },
        30000))
        << trace.Text();
    EXPECT_EQ(Walk(trace.Lines()), c.FWalk);
  }
  if (c.FHeld < 0) {
    EXPECT_EQ(said, QString::fromUtf8(c.FSaid));
  }
  EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join('\n').toStdString();
  manager.FormClose();
}

INSTANTIATE_TEST_SUITE_P(Ends, MonitorEnds, testing::ValuesIn(kEndCases),
                         [](const auto& aInfo) { return std::string(aInfo.param.FName); });

// At 2x the boundary timer still brings a mark's end and a note's start on time: the monitor
// decides within one picture (40 ms of media) of the boundary, and the picture on screen then
// is the one there. The speed is the viewer's, for every project it shows. (Both boundaries lie
// in the first mark: right after a seek at a speed other than 1, libvlc's picture runs ahead of
// the time it reports for a moment, which no timer can know of; monitor_bench measures it.)
TEST(MonitorPresentation, AtTwiceTheSpeedJumpsAndNotePausesComeWithinOnePicture) {
  QTemporaryDir dir;
  const QString path = LessonIn(dir);
  // Boundaries between pictures and between reports.
  TProjectSpec spec;
  spec.marks = {{"A", 1000, 4017}, {"B", 6000, 7000}};
  spec.groups = {PlayList({"A", "B"})};
  spec.notes = {{"Dica", 2133, 2173}};
  WriteProject(path, spec);

  // The speed is remembered in the viewer's settings: a folder of the test's own.
  TConfigFolder config;
  TPlaybackTrace trace;
  TMessageRecorder messages;
  // The picture shown when the jump and the pause were traced.
  QList<int> pictures;
  {
    TfrmManager manager(0);
    bool closed = false;
    QObject::connect(&manager, &TfrmManager::Closed, [&] { closed = true; });
    ASSERT_TRUE(Opened(manager, path));
    manager.ProjectShow(0, false);
    TfrmViewer* viewer = manager.Viewer();
    ASSERT_TRUE(viewer);
    viewer->SetSpeed(2.0);
    ASSERT_EQ(viewer->Player()->Rate(), 2.0);
    QObject::connect(viewer->Player(), &TPasLibVlcPlayer::OnPicturePresented, viewer,
                     [viewer] { gShown = FrameNumberOf(viewer->Player()->PresentedPicture()); });
    gShown = -1;
    manager.PlayNextTrecho(0);
    int seen = 0;
    bool resumed = false;
    const bool done = QTest::qWaitFor(
        [&] {
          const QStringList lines = trace.Lines();
          for (; seen < lines.size(); ++seen)
            if (lines.at(seen).startsWith("jump") || lines.at(seen).startsWith("pause"))
              pictures << gShown * 40;
          // Paused at the note: played on once the picture has settled.
          if (!resumed && !trace.Lines("pause").isEmpty() && manager.Viewer() &&
              !manager.Viewer()->Player()->IsPlay()) {
            resumed = true;
            ClickButton(manager.Viewer(), "jvImgPlay");
          }
          return closed;
        },
        30000);
    ASSERT_TRUE(done) << trace.Text();
  }
  QCoreApplication::processEvents();
  SCOPED_TRACE(trace.Text());
  const QStringList jumps = trace.Lines("jump");
  const QStringList pauses = trace.Lines("pause");
  ASSERT_EQ(trace.Lines("speed").size(), 1);
  ASSERT_EQ(jumps.size(), 1);
  ASSERT_EQ(pauses.size(), 1);
  ASSERT_EQ(pictures.size(), 2);
  const int pauseAt = Field(pauses[0], "at");
  EXPECT_GE(pauseAt, 2133);
  EXPECT_LE(pauseAt, 2133 + 40);
  const int jumpFrom = Field(jumps[0], "from");
  EXPECT_GE(jumpFrom, 4017);
  EXPECT_LE(jumpFrom, 4017 + 40);
  EXPECT_GE(Field(trace.Lines("end").value(0), "at"), 7000);
  // The picture on screen as the monitor decided, within a few pictures.
  EXPECT_NEAR(pictures[0], 2133, 250);
  EXPECT_NEAR(pictures[1], 4017, 250);
  EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join('\n').toStdString();
}

// A link to a moment (PROJECT.mmrk#mark=B, #t=5.5) starts the play list there, not at its
// first entry; a mark outside the play list plays alone; a mark the project lacks is said.
struct TMomentCase {
  const char* FName;
  const char* FMark;
  qint64 FMs;      // -1: none
  int FFirstIndex; // the first entry announced
  qint64 FFrom;    // the player's position once it is announced lies in [FFrom, FTo)
  qint64 FTo;
  const char* FSaid; // the viewer's feedback, empty for none
};
void PrintTo(const TMomentCase& aCase, std::ostream* aOut) {
  *aOut << aCase.FName;
}

class MonitorMoment : public testing::TestWithParam<TMomentCase> {};

TEST_P(MonitorMoment, StartsWhereTheLinkSays) {
  const TMomentCase& c = GetParam();
  QTemporaryDir dir;
  const QString path = LessonIn(dir);
  TProjectSpec spec;
  spec.marks = {{"A", 1000, 2000}, {"B", 3000, 4000}, {"Solta", 4200, 4800}, {"C", 5000, 8000}};
  spec.groups = {PlayList({"A", "B", "C"})};
  WriteProject(path, spec);

  TPlaybackTrace trace;
  TfrmManager manager(0);
  ASSERT_TRUE(Opened(manager, path));
  TMomentLink start;
  start.mark = QString::fromUtf8(c.FMark);
  if (c.FMs >= 0) start.startMs = c.FMs;
  manager.ProjectShow(0, true, start);
  ASSERT_TRUE(manager.Viewer());
  TPasLibVlcPlayer* player = manager.Viewer()->Player();
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return !trace.Lines("mark").isEmpty() && player->IsPlay() &&
               player->GetVideoPosInMs() >= c.FFrom;
      },
      20000))
      << trace.Text();
  const QStringList marks = trace.Lines("mark");
  EXPECT_EQ(Field(marks.at(0), "index"), c.FFirstIndex) << trace.Text();
  const qint64 at = player->GetVideoPosInMs();
  EXPECT_GE(at, c.FFrom);
  EXPECT_LT(at, c.FTo);
  const auto* feedback = manager.Viewer()->findChild<QLabel*>(QStringLiteral("lblFeedback"));
  ASSERT_NE(feedback, nullptr);
  if (*c.FSaid) {
    EXPECT_TRUE(feedback->isVisible());
    EXPECT_EQ(feedback->text(), QString::fromUtf8(c.FSaid));
  }
  // Ctrl+C puts the link to the moment shown on the clipboard, text and URI alike. The key is
  // the viewer window's own, which acts only once that window is the active one; and the
  // clipboard is emptied first, so that a link left there before cannot stand in for this one.
  TfrmViewer* viewer = manager.Viewer();
  viewer->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(viewer));
  QGuiApplication::clipboard()->clear();
  ASSERT_EQ(QGuiApplication::clipboard()->mimeData(), nullptr);
  QTest::keyClick(viewer, Qt::Key_C, Qt::ControlModifier);
  const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(copied, nullptr);
  for (const QString& link :
       {copied->text(), QString::fromUtf8(copied->urls().value(0).toEncoded())}) {
    const TMomentLink back = ParseMomentLink(link);
    EXPECT_EQ(back.project, QFileInfo(path).absoluteFilePath()) << link.toStdString();
    EXPECT_GE(back.startMs.value_or(-1), c.FFrom) << link.toStdString();
    EXPECT_LT(back.startMs.value_or(-1), c.FTo + 1000) << link.toStdString();
  }
  manager.FormClose();
}

const TMomentCase kMomentCases[] = {
    {"MarkOfThePlayList", "b", -1, 1, 3000, 4000, ""},
    {"Time", "", 5500, 2, 5500, 8000, ""},
    {"TimeBeforeEveryMark", "", 200, 0, 200, 2000, ""},
    {"MarkOutsideThePlayList", "Solta", -1, 0, 4200, 4800, ""},
    {"MarkThatIsNot", "Nada", -1, 0, 1000, 2000, "A marca \"Nada\" não está neste projeto."},
};
INSTANTIATE_TEST_SUITE_P(Links, MonitorMoment, testing::ValuesIn(kMomentCases),
                         [](const auto& aInfo) { return std::string(aInfo.param.FName); });

} // namespace

} // namespace od
