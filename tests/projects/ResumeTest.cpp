// The lesson remembered between presentations: where it was left (offered again at the next
// opening, above the video) and which marks were played to their end. Real managers, real
// libvlc on the frame-numbered test video, real files; the user's state folder is a temporary
// one.

#include "../playback/FrameBars.h"
#include "../support/Children.h"
#include "../support/ConfigFolder.h"
#include "../support/Environment.h"
#include "../support/Files.h"
#include "../support/Openings.h"
#include "../support/PlaybackTrace.h"
#include "../support/ProjectBuilder.h"
#include "../support/Recorders.h"
#include "ProjectFixture.h"
#include "common/TimeFormat.h"
#include "playback/TMediaTrackBar.h"
#include "playback/TPasLibVlcPlayer.h"
#include "playback/TResumeBar.h"
#include "playback/TfrmViewer.h"
#include "presentation/TfrmManager.h"
#include "projects/LessonMemory.h"
#include "windows/TStringGrid.h"
#include "windows/TfrmAcompanhamento.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QCryptographicHash>
#include <QFile>
#include <QJsonDocument>
#include <QMutex>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace od {

namespace {

constexpr int kWait = 20000; // ms; far beyond what any step takes on an idle machine
constexpr int kFrameMs = 40; // frames.mp4 shows 25 pictures a second

// Three marks on the 20-second frame-numbered video, played A, B, C: B starts well after A, so
// that a picture of B is never one of the lesson's first seconds.
TProjectSpec Lesson() {
  TProjectSpec spec;
  spec.marks = {{"A", 1000, 2000}, {"B", 8000, 14000}, {"C", 15000, 16000}};
  spec.groups = {PlayList({"A", "B", "C"})};
  return spec;
}

// The pictures the player has presented, in order.
class TPictures {
public:
  void Add(int aFrame) {
    QMutexLocker lock(&FMutex);
    FFrames.push_back(aFrame);
  }
  int Count() {
    QMutexLocker lock(&FMutex);
    return int(FFrames.size());
  }
  // The first picture from the aFrom-th on that is at least aLeast; -1 when none is yet.
  int FirstFrom(int aFrom, int aLeast) {
    QMutexLocker lock(&FMutex);
    for (size_t i = size_t(std::max(aFrom, 0)); i < FFrames.size(); ++i)
      if (FFrames[i] >= aLeast) return FFrames[i];
    return -1;
  }

private:
  QMutex FMutex;
  std::vector<int> FFrames;
};

class Resume : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(FDir.isValid());
    ASSERT_TRUE(FState.isValid());
    ASSERT_TRUE(FConfig.isValid());
    FEnv.Set("XDG_STATE_HOME", FState.path().toUtf8());
    FPath = WriteProject(FDir.filePath("Aula@Set.mmrk"), Lesson());
    ASSERT_TRUE(QFile::copy(OD_TEST_DATA "/media/frames.mp4", FDir.filePath("Aula.mp4")));
  }
  void TearDown() override {
    Close();
    EXPECT_TRUE(FMessages.texts.isEmpty()) << FMessages.texts.join('\n').toStdString();
  }

  // Opens the lesson in a manager of its own, as the main window does, and shows it; with
  // aPlay its play list starts ("Reprodução automática").
  void Open(bool aPlay = true) {
    FManager = std::make_unique<TfrmManager>(0);
    ASSERT_TRUE(Opened(*FManager, FPath));
    FManager->ProjectShow(0, false);
    ASSERT_TRUE(FManager->Viewer());
    FPictures = std::make_shared<TPictures>();
    QObject::connect(Player(), &TPasLibVlcPlayer::OnPicturePresented, Player(),
                     [this] { FPictures->Add(FrameNumberOf(Player()->PresentedPicture())); });
    if (aPlay) FManager->PlayNextTrecho(0);
  }
  void Close() {
    if (!FManager) return;
    FManager->FormClose();
    FManager.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // The key the lesson is remembered by, made here from the file itself.
  TLessonKey Key() const {
    return {QFileInfo(FPath).canonicalFilePath(),
            QCryptographicHash::hash(ReadBytes(FPath), QCryptographicHash::Sha256)};
  }
  TLessonRecord Stored() const { return TLessonMemory().Find(Key()); }

  TfrmViewer* Viewer() { return FManager->Viewer(); }
  TPasLibVlcPlayer* Player() { return Viewer()->Player(); }
  TResumeBar* Bar() { return Viewer()->ResumeBar(); }
  TfrmAcompanhamento* Panel() { return FManager->Acompanhamento(); }
  const TMediaTrackBar* Track() { return Child<TMediaTrackBar>(Viewer(), "advTrckBrMediaTrack"); }
  TMarkInfo* Info() { return FManager->ProjectList().Entry(0)->iMarkInfo(); }
  QStringList Lines(const QString& aEvent) const { return FTrace.Lines(aEvent); }
  bool WaitFor(const std::function<bool()>& aWhat, int aMs = kWait) {
    return QTest::qWaitFor(aWhat, aMs);
  }
  void PressKey(Qt::Key aKey) {
    Viewer()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Viewer()));
    QTest::keyClick(Viewer(), aKey);
  }
  // Waits until the player has landed on aAt after an answer given when aFrom pictures had been
  // shown and aMarks lines had announced the second entry, and checks that the first picture of
  // the new place is aAt's, within two pictures, and that the second entry is announced again
  // (the lesson may have reached it before the answer).
  void ExpectLandedAt(int aFrom, qint64 aAt, qsizetype aMarks) {
    // Every picture before the answer lies in the lesson's first seconds, far before aAt.
    const int least = int(aAt / kFrameMs) - 50;
    ASSERT_TRUE(WaitFor([&] { return FPictures->FirstFrom(aFrom, least) >= 0; })) << FTrace.Text();
    EXPECT_NEAR(FPictures->FirstFrom(aFrom, least) * kFrameMs, aAt, 2 * kFrameMs) << FTrace.Text();
    ASSERT_TRUE(WaitFor([&] { return Lines("mark index=1").size() > aMarks; })) << FTrace.Text();
    EXPECT_EQ(Info()->iPlayingIndex(), 1) << FTrace.Text();
    EXPECT_EQ(Panel()->MarkGrid().Row(), 2) << FTrace.Text();
  }

  QTemporaryDir FDir;
  QTemporaryDir FState;
  TConfigFolder FConfig;
  TScopedEnvironment FEnv;
  TMessageRecorder FMessages;
  TShellRecorder FShell;
  TPlaybackTrace FTrace;
  QString FPath;
  std::shared_ptr<TPictures> FPictures;
  std::unique_ptr<TfrmManager> FManager;
};

// Play into the second entry, close, open again: the bar offers that entry and time, the seen
// mark shows, and going on lands there.
TEST_F(Resume, TheNextOpeningOffersWhereTheLessonWasLeftAndGoesOnFromThere) {
  ASSERT_NO_FATAL_FAILURE(Open());
  ASSERT_TRUE(WaitFor([&] {
    return !Lines("mark index=1").isEmpty() && Info()->iLastPoint() > 9000;
  })) << FTrace.Text();
  EXPECT_FALSE(Bar()->isVisible()); // nothing remembered at the first opening
  EXPECT_EQ(Lines("seen"), QStringList{"seen index=0 name=\"A\""});
  EXPECT_TRUE(Panel()->isRowSeen(1));
  EXPECT_TRUE(Track()->isSeen(0));
  EXPECT_FALSE(Track()->isSeen(1));
  const int left = Info()->iLastPoint();
  Close();
  const TLessonRecord stored = Stored();
  EXPECT_EQ(stored.entry, 1);
  EXPECT_EQ(stored.at, left);
  EXPECT_EQ(stored.seen, QStringList{"A"});

  FTrace.Clear();
  ASSERT_NO_FATAL_FAILURE(Open());
  EXPECT_EQ(Lines("resume"), QStringList{QString("resume offered entry=1 at=%1").arg(left)});
  ASSERT_TRUE(Bar()->isVisible());
  EXPECT_EQ(Bar()->ContinueButton()->text(), "Continuar de " + FormatTime(left, "hh:mm:ss"));
  EXPECT_EQ(Bar()->RestartButton()->text(), "Começar do início");
  EXPECT_TRUE(Bar()->ContinueButton()->toolTip().endsWith("(C)"));
  EXPECT_TRUE(Bar()->RestartButton()->toolTip().endsWith("(Home)"));
  // The seen mark shows in the panel and on the track bar; the others do not.
  EXPECT_EQ(FManager->SeenMarks(), QStringList{"A"});
  EXPECT_TRUE(Panel()->isRowSeen(1));
  EXPECT_FALSE(Panel()->isRowSeen(2));
  EXPECT_FALSE(Panel()->isRowSeen(3));
  // As the list draws them: a check mark, and a word a screen reader adds.
  const QAbstractItemModel* rows = Panel()->MarkGrid().Table()->model();
  EXPECT_FALSE(rows->index(0, 0).data(Qt::DecorationRole).isNull());
  EXPECT_EQ(rows->index(0, 0).data(Qt::AccessibleDescriptionRole).toString(), "vista");
  EXPECT_TRUE(rows->index(1, 0).data(Qt::DecorationRole).isNull());
  EXPECT_TRUE(Track()->isSeen(0));
  EXPECT_FALSE(Track()->isSeen(1));
  // The offer holds nothing up: the lesson plays from its start, and Space pauses it.
  ASSERT_TRUE(WaitFor([&] { return Player()->IsPlay() && Player()->GetVideoPosInMs() > 0; }));
  EXPECT_LT(Player()->GetVideoPosInMs(), 5000);
  ASSERT_NO_FATAL_FAILURE(PressKey(Qt::Key_Space));
  ASSERT_TRUE(WaitFor([&] { return !Player()->IsPlay(); }));
  EXPECT_TRUE(Bar()->isVisible());

  const int before = FPictures->Count();
  const qsizetype marks = Lines("mark index=1").size();
  QTest::mouseClick(Bar()->ContinueButton(), Qt::LeftButton);
  EXPECT_EQ(Lines("resume").value(1), QString("resume accepted entry=1 at=%1").arg(left));
  EXPECT_FALSE(Bar()->isVisible());
  ASSERT_TRUE(WaitFor([&] { return Player()->IsPlay(); }));
  ASSERT_NO_FATAL_FAILURE(ExpectLandedAt(before, left, marks));
}

// Each answer, by button or key, and the bar left to go by itself; none blocks the other keys,
// and once answered the keys do nothing more.
TEST_F(Resume, EachAnswerDoesWhatItSaysAndTheBarGoes) {
  enum TAnswer { aContinueButton, aKeyC, aContinueReached, aRestartButton, aKeyHome, aPlayOn };
  struct TCase {
    const char* name;
    TAnswer answer;
    bool playing; // the play list started at the opening
    const char* line;
  };
  const TCase cases[] = {
      {"Continuar, the button", aContinueButton, true, "resume accepted entry=1 at=9000"},
      {"Continuar, the key C", aKeyC, true, "resume accepted entry=1 at=9000"},
      // Walked to with Tab and pressed with Space, which the lesson does not take for a pause.
      {"Continuar, reached with Tab, Space", aContinueReached, true,
       "resume accepted entry=1 at=9000"},
      {"Continuar, nothing playing yet", aContinueButton, false, "resume accepted entry=1 at=9000"},
      {"Começar do início, the button", aRestartButton, true, "resume declined"},
      {"Começar do início, the key Home", aKeyHome, true, "resume declined"},
      {"Começar do início, nothing playing yet", aKeyHome, false, "resume declined"},
      {"played on with the bar shown", aPlayOn, true, "resume expired"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(TLessonMemory().Store(Key(), {1, 9000, {"A"}}));
    FTrace.Clear();
    ASSERT_NO_FATAL_FAILURE(Open(c.playing));
    ASSERT_TRUE(Bar()->isVisible());
    EXPECT_TRUE(FManager->isResumeOffered());
    if (c.playing) {
      ASSERT_TRUE(WaitFor([&] { return Player()->IsPlay(); }));
    } else {
      EXPECT_FALSE(Player()->HasMedia());
    }
    const int before = FPictures->Count();
    const qsizetype marks = Lines("mark index=1").size();
    const qsizetype firstMarks = Lines("mark index=0").size();
    switch (c.answer) {
    case aContinueButton:
      QTest::mouseClick(Bar()->ContinueButton(), Qt::LeftButton);
      break;
    case aKeyC:
      ASSERT_NO_FATAL_FAILURE(PressKey(Qt::Key_C));
      break;
    case aContinueReached: {
      ASSERT_NO_FATAL_FAILURE(PressKey(Qt::Key_Tab));
      for (int i = 0; i < 20 && Viewer()->focusWidget() != Bar()->ContinueButton(); ++i)
        QTest::keyClick(Viewer()->focusWidget(), Qt::Key_Tab);
      ASSERT_EQ(Viewer()->focusWidget(), Bar()->ContinueButton());
      QTest::keyClick(Bar()->ContinueButton(), Qt::Key_Space);
      break;
    }
    case aRestartButton:
      QTest::mouseClick(Bar()->RestartButton(), Qt::LeftButton);
      break;
    case aKeyHome:
      ASSERT_NO_FATAL_FAILURE(PressKey(Qt::Key_Home));
      break;
    case aPlayOn:
      Bar()->SetExpireMs(600);
      break;
    }
    ASSERT_TRUE(WaitFor([&] { return Lines("resume").size() == 2; })) << FTrace.Text();
    EXPECT_EQ(Lines("resume")[1], c.line);
    EXPECT_FALSE(Bar()->isVisible());
    EXPECT_FALSE(FManager->isResumeOffered());
    ASSERT_TRUE(WaitFor([&] { return Player()->IsPlay(); }));
    if (c.answer == aContinueButton || c.answer == aKeyC || c.answer == aContinueReached) {
      ASSERT_NO_FATAL_FAILURE(ExpectLandedAt(before, 9000, marks));
    } else {
      // From the start: the first mark is played (announced after the answer when nothing
      // played before it; else the opening announced it), nothing is sought.
      const qsizetype wanted = c.playing ? 1 : firstMarks + 1;
      ASSERT_TRUE(WaitFor([&] { return Lines("mark index=0").size() >= wanted; })) << FTrace.Text();
      EXPECT_LT(Player()->GetVideoPosInMs(), 5000);
      EXPECT_TRUE(Lines("mark index=1").isEmpty());
    }
    // Answered: the keys do nothing more (half a second of media played to let a key's click
    // come through).
    ASSERT_NO_FATAL_FAILURE(PressKey(Qt::Key_C));
    ASSERT_NO_FATAL_FAILURE(PressKey(Qt::Key_Home));
    const qint64 now = Player()->GetVideoPosInMs();
    ASSERT_TRUE(WaitFor([&] { return Player()->GetVideoPosInMs() > now + 500; }));
    EXPECT_EQ(Lines("resume").size(), 2) << FTrace.Text();
    // The seen marks stay whatever the answer.
    EXPECT_EQ(FManager->SeenMarks(), QStringList{"A"});
    Close();
  }
}

// What would offer a resume that is not there: an edited project, a lesson played to its end,
// a resume point in the first seconds.
TEST_F(Resume, AnEditedProjectStartsAfresh) {
  ASSERT_TRUE(TLessonMemory().Store(Key(), {1, 9000, {"A", "B"}}));
  TProjectSpec edited = Lesson();
  edited.text = "Uma descrição nova.";
  WriteProject(FPath, edited);
  ASSERT_NO_FATAL_FAILURE(Open());
  EXPECT_TRUE(Lines("resume").isEmpty());
  EXPECT_FALSE(Bar()->isVisible());
  EXPECT_TRUE(FManager->SeenMarks().isEmpty());
  EXPECT_FALSE(Panel()->isRowSeen(1));
  EXPECT_FALSE(Track()->isSeen(0));
  ASSERT_TRUE(WaitFor([&] { return Info()->iLastPoint() > 500; }));
  Close();
  // The old version's record is gone; near the start, the new one has nothing to keep.
  EXPECT_EQ(TLessonMemory().Count(), 0);
}

TEST_F(Resume, ALessonPlayedToItsEndOffersNothingAndKeepsItsSeenMarks) {
  // A short lesson, seen whole: A, then B to the end.
  TProjectSpec spec;
  spec.marks = {{"A", 0, 1000}, {"B", 6000, 7000}};
  spec.groups = {PlayList({"A", "B"})};
  WriteProject(FPath, spec);
  // Left in B last time.
  ASSERT_TRUE(TLessonMemory().Store(Key(), {1, 6300, {}}));
  ASSERT_NO_FATAL_FAILURE(Open());
  EXPECT_EQ(Lines("resume"), QStringList{"resume offered entry=1 at=6300"});
  QSignalSpy closed(FManager.get(), &TfrmManager::Closed);
  QTest::mouseClick(Bar()->ContinueButton(), Qt::LeftButton);
  ASSERT_TRUE(WaitFor([&] { return closed.size() == 1; })) << FTrace.Text();
  EXPECT_EQ(Lines("seen"), QStringList{"seen index=1 name=\"B\""});
  Close();

  const TLessonRecord stored = Stored();
  EXPECT_FALSE(stored.HasResume());
  EXPECT_EQ(stored.seen, QStringList{"B"});
  FTrace.Clear();
  ASSERT_NO_FATAL_FAILURE(Open());
  EXPECT_TRUE(Lines("resume").isEmpty());
  EXPECT_FALSE(Bar()->isVisible());
  EXPECT_TRUE(Panel()->isRowSeen(2));
}

// Entries are told apart by their index, not their text: a play list that writes a mark's name in
// other letter case plays it, and the panel shows it seen as the track bar does; an entry naming
// no mark beside it shows nothing, at this opening and the next.
TEST_F(Resume, AnEntryThatWritesItsMarkInOtherCaseShowsSeenInThePanelAsOnTheTrackBar) {
  TProjectSpec spec;
  spec.marks = {{"Abertura", 0, 1000}, {"Final", 8000, 14000}};
  spec.groups = {PlayList({"ABERTURA", "Sem marca", "Final"})};
  WriteProject(FPath, spec);
  ASSERT_NO_FATAL_FAILURE(Open());
  ASSERT_TRUE(WaitFor([&] { return !Lines("seen").isEmpty(); })) << FTrace.Text();
  EXPECT_EQ(Lines("seen"), QStringList{"seen index=0 name=\"Abertura\""});
  const auto expectSeen = [&](const char* aWhen) {
    SCOPED_TRACE(aWhen);
    EXPECT_EQ(Panel()->MarkGrid().Cells(0, 1), "ABERTURA");
    EXPECT_TRUE(Panel()->isRowSeen(1));
    EXPECT_FALSE(Panel()->isRowSeen(2));
    EXPECT_FALSE(Panel()->isRowSeen(3));
    const QAbstractItemModel* rows = Panel()->MarkGrid().Table()->model();
    EXPECT_EQ(rows->index(0, 0).data(Qt::AccessibleDescriptionRole).toString(), "vista");
    EXPECT_TRUE(rows->index(1, 0).data(Qt::DecorationRole).isNull());
    ASSERT_EQ(Track()->Spans().size(), 2);
    EXPECT_TRUE(Track()->isSeen(0));
    EXPECT_FALSE(Track()->isSeen(1));
  };
  expectSeen("played");
  // The walk passes the entry that names no mark: the panel's current row is the third.
  ASSERT_TRUE(WaitFor([&] { return !Lines("mark index=2").isEmpty(); })) << FTrace.Text();
  EXPECT_EQ(Panel()->MarkGrid().Row(), 3);
  EXPECT_EQ(Track()->CurrentSpan(), 1);
  Close();
  EXPECT_EQ(Stored().seen, QStringList{"Abertura"});

  FTrace.Clear();
  ASSERT_NO_FATAL_FAILURE(Open(false));
  expectSeen("opened again");
  Close();
}

// The context menu's command forgets the seen marks and the resume point, on the screen and in
// the file; what plays afterwards is remembered again.
TEST_F(Resume, TheCommandForgetsTheSeenMarksAndTheResumePoint) {
  ASSERT_TRUE(TLessonMemory().Store(Key(), {1, 9000, {"A", "C"}}));
  ASSERT_NO_FATAL_FAILURE(Open());
  ASSERT_TRUE(Bar()->isVisible());
  EXPECT_TRUE(Panel()->isRowSeen(1));
  EXPECT_TRUE(Panel()->isRowSeen(3));
  EXPECT_TRUE(Track()->isSeen(2));
  QAction* forget = Child<QAction>(Viewer(), "actForgetSeen");
  EXPECT_EQ(forget->text(), "Esquecer as marcas vistas");
  forget->trigger();
  EXPECT_EQ(Lines("seen"), QStringList{"seen cleared"});
  EXPECT_FALSE(Bar()->isVisible());
  EXPECT_FALSE(FManager->isResumeOffered());
  EXPECT_FALSE(Panel()->isRowSeen(1));
  EXPECT_FALSE(Panel()->isRowSeen(3));
  EXPECT_TRUE(Track()->Seen().isEmpty());
  EXPECT_TRUE(Stored().isEmpty());
  EXPECT_EQ(TLessonMemory().Count(), 0);

  // Played past A afterwards: A is seen again, and remembered.
  ASSERT_TRUE(WaitFor([&] { return !Lines("seen index=0").isEmpty(); })) << FTrace.Text();
  Close();
  EXPECT_EQ(Stored().seen, QStringList{"A"});
}

// Only the lesson the user opened is remembered, not a project a link opened on top of it.
TEST_F(Resume, AProjectOpenedByALinkIsNotRemembered) {
  ASSERT_TRUE(QFile::copy(OD_TEST_DATA "/media/frames.mp4", FDir.filePath("Anexo.mp4")));
  TProjectSpec linked;
  linked.marks = {{"X", 3000, 4000}};
  const QString linkedPath = WriteProject(FDir.filePath("Anexo@Extra.mmrk"), linked);
  TProjectSpec spec = Lesson();
  spec.notes = {{"Veja", 1200, 1400, {{"Anexo", linkedPath, "X", "MARK", true}}}};
  WriteProject(FPath, spec);
  ASSERT_NO_FATAL_FAILURE(Open());
  // The linked project plays its mark to its end and hands back.
  ASSERT_TRUE(WaitFor([&] { return !Lines("pop").isEmpty(); })) << FTrace.Text();
  EXPECT_TRUE(Lines("seen").isEmpty()) << FTrace.Text();
  ASSERT_TRUE(WaitFor([&] { return !Lines("seen").isEmpty(); })) << FTrace.Text();
  EXPECT_EQ(Lines("seen"), QStringList{"seen index=0 name=\"A\""});
  Close();
  const QJsonDocument file = QJsonDocument::fromJson(ReadBytes(TLessonMemory::DefaultFile()));
  EXPECT_EQ(TLessonMemory().Count(), 1) << file.toJson().toStdString();
  EXPECT_EQ(Stored().seen, QStringList{"A"});
}

// A state file that cannot be read or written holds nothing up: the lesson opens, plays and
// closes, and the file is put right when it can be.
TEST_F(Resume, AStateFileThatIsDamagedOrCannotBeWrittenStopsNothing) {
  const QString file = TLessonMemory::DefaultFile();
  WriteBytes(file, "{ \"version\": 1, \"projects\": [ {\"path\":");
  ASSERT_NO_FATAL_FAILURE(Open());
  EXPECT_TRUE(Lines("resume").isEmpty());
  ASSERT_TRUE(WaitFor([&] {
    return !Lines("mark index=1").isEmpty() && Info()->iLastPoint() > 8500;
  })) << FTrace.Text();
  Close();
  EXPECT_EQ(Stored().entry, 1);
  EXPECT_TRUE(QJsonDocument::fromJson(ReadBytes(file)).isObject());

  // The state folder is a plain file: nothing can be written, and nothing is said to the user.
  QTemporaryDir blocked;
  WriteBytes(blocked.filePath("state"), "not a folder");
  FEnv.Set("XDG_STATE_HOME", blocked.filePath("state").toUtf8());
  FTrace.Clear();
  ASSERT_NO_FATAL_FAILURE(Open());
  EXPECT_TRUE(Lines("resume").isEmpty());
  ASSERT_TRUE(WaitFor([&] { return !Lines("mark index=1").isEmpty(); })) << FTrace.Text();
  Close();
  EXPECT_TRUE(QFileInfo(blocked.filePath("state")).isFile());
}

} // namespace

} // namespace od
