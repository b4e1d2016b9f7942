// The presentation: the project manager with its real windows, real libvlc (dummy outputs) on
// Qt's offscreen platform, and real project and media files in temporary folders. Waits are
// bounded and generous: the machine running the tests may be loaded.

#include "../playback/TrackMedia.h"
#include "../support/Children.h"
#include "../support/ConfigFolder.h"
#include "../support/Demo.h"
#include "../support/Environment.h"
#include "../support/Files.h"
#include "../support/GridClicks.h"
#include "../support/Keys.h"
#include "../support/Openings.h"
#include "../support/OwnFiles.h"
#include "../support/PlaybackTrace.h"
#include "../support/ProjectBuilder.h"
#include "../support/Recorders.h"
#include "../support/Restore.h"
#include "../support/VisibleTexts.h"
#include "../support/Waits.h"
#include "ProjectFixture.h"
#include "common/ErrorLog.h"
#include "common/Messages.h"
#include "common/Shell.h"
#include "common/TimeFormat.h"
#include "marks/MarkProject.h"
#include "marks/ProjectFiles.h"
#include "playback/TFullScreenOverlay.h"
#include "playback/TKeyHelp.h"
#include "playback/TMediaTrackBar.h"
#include "playback/TMediaTracks.h"
#include "playback/TPasLibVlcPlayer.h"
#include "playback/TVideoSurface.h"
#include "playback/TfrmViewer.h"
#include "playback/ViewerCommands.h"
#include "presentation/TfrmManager.h"
#include "windows/PlainText.h"
#include "windows/TLanguages.h"
#include "windows/TStringGrid.h"
#include "windows/TfrmAcompanhamento.h"
#include "windows/TfrmAuxProject.h"
#include "windows/TfrmSlideView.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSettings>
#include <QShortcut>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QWheelEvent>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace od {

namespace {

constexpr int kWait = 15000; // ms; far beyond what any step takes on an idle machine
using TState = TPasLibVlcPlayer::TPlayerState;

QString Media(const char* aName) {
  return QString(OD_TEST_DATA "/media/") + aName;
}

// Three marks A, B, C of one second each at 1 s, 3 s and 5 s, played A, B, C.
TProjectSpec ThreeMarks() {
  TProjectSpec spec;
  spec.marks = {{"A", 1000, 2000}, {"B", 3000, 4000}, {"C", 5000, 6000}};
  spec.groups = {{"G", true, {"A", "B", "C"}}};
  return spec;
}

QStringList Column(const TStringGrid& aGrid, int aCol) {
  QStringList texts;
  for (int r = 1; r < aGrid.RowCount(); ++r)
    texts << aGrid.Cells(aCol, r);
  return texts;
}

// A click on the viewer's button aName.
void Click(const TfrmViewer* aViewer, const char* aName) {
  QTest::mouseClick(Child<QToolButton>(aViewer, aName), Qt::LeftButton);
}

// ---- The fixture --------------------------------------------------------------------------

class Presentation : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(FDir.isValid());
    ASSERT_TRUE(FConfig.isValid());
  }
  void TearDown() override {
    manager.FormClose();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // An opening the test left under way is done with the folder before it goes.
    EXPECT_TRUE(ReadersDone());
  }

  // Writes project aName@Set.mmrk and its media (a copy of aMedia named for the project)
  // into the temporary folder; returns the project's path.
  QString Project(const QString& aName, const TProjectSpec& aSpec,
                  const char* aMedia = "clip10.mp4") {
    const QString path = WriteProject(FDir.filePath(aName + "@Set.mmrk"), aSpec);
    const QString media = FDir.filePath(aName + "." + aSpec.ext);
    if (!QFile::exists(media)) QFile::copy(Media(aMedia), media);
    return path;
  }

  TPasLibVlcPlayer* Player() { return manager.Viewer()->Player(); }
  TfrmAcompanhamento* Panel() { return manager.Acompanhamento(); }
  TMarkInfo* Info(int aIndex = -1) {
    return manager.ProjectList().Entry(aIndex < 0 ? manager.iProjectIndex() : aIndex)->iMarkInfo();
  }
  // The viewer made the active window, which its keys need; none when it did not become so.
  TfrmViewer* ActiveViewer() {
    TfrmViewer* viewer = manager.Viewer();
    viewer->activateWindow();
    return QTest::qWaitForWindowActive(viewer) ? viewer : nullptr;
  }
  bool WaitPlaying() {
    return QTest::qWaitFor([&] { return Player()->IsPlay() && Player()->GetVideoPosInMs() > 0; },
                           kWait);
  }
  QStringList LogLines(const QString& aEvent) const { return FTrace.Lines(aEvent); }
  TMark* MarkNamed(const QString& aName) {
    TMarkProject* project = Info()->iProject();
    return project->GetMark(aName) ? project->iMark() : nullptr;
  }

  QTemporaryDir FDir;
  TConfigFolder FConfig;
  TMessageRecorder FRecorder;
  QStringList& FMessages = FRecorder.texts;
  QStringList FShell;
  QList<bool> FPlayingAtShell;
  // What reaches the desktop's opener, and whether the player was playing at that moment.
  TShellRecorder FShellRecorder{[this](const TShellRequest& aRequest) {
    FShell << aRequest.arguments.join(' ');
    FPlayingAtShell << (manager.Viewer() && manager.Viewer()->Player()->IsPlay());
  }};
  TPlaybackTrace FTrace;
  TfrmManager manager;
};

// ---- The demo, end to end -----------------------------------------------------------------

TEST_F(Presentation, TheDemoProjectIsShownEndToEnd) {
  ASSERT_TRUE(CopyDemo(FDir.path()));
  const QStringList before = Snapshot(FDir.path());
  QSignalSpy closed(&manager, &TfrmManager::Closed);

  ASSERT_TRUE(Opened(manager, FDir.filePath("Aula 1@Resumo.mmrk")));
  manager.ProjectShow(0, true);

  // The panel lists the play list in its order, and the first mark is announced.
  ASSERT_NE(Panel(), nullptr);
  EXPECT_TRUE(Panel()->isVisible());
  EXPECT_EQ(Column(Panel()->MarkGrid(), 0),
            QStringList({"Abertura", "Exercício", "Desenvolvimento", ""}));
  EXPECT_EQ(Panel()->PageIndex(), 0);
  EXPECT_EQ(Panel()->MarkName(), "Abertura");
  EXPECT_EQ(Panel()->MarkText(), "Apresentação da aula.");
  // The viewer plays the media, with the video shown and the marks on the track bar.
  ASSERT_NE(manager.Viewer(), nullptr);
  EXPECT_TRUE(manager.Viewer()->isVisible());
  // The lesson's name before the viewer's own caption.
  EXPECT_EQ(manager.Viewer()->windowTitle(), "Aula 1 — Dezire - Visualizador");
  ASSERT_TRUE(WaitPlaying());
  EXPECT_TRUE(Player()->Visible());
  ASSERT_TRUE(QTest::qWaitFor([&] { return Player()->GetVideoLenInMs() > 0; }, kWait));
  EXPECT_EQ(Child<QLabel>(manager.Viewer(), "lblTrackFinalTime")->text(), "00:00:24");
  const auto* track = Child<TMediaTrackBar>(manager.Viewer(), "advTrckBrMediaTrack");
  ASSERT_EQ(track->Spans().size(), 3);
  EXPECT_EQ(track->Spans()[1].FName, "Exercício");
  EXPECT_EQ(track->Ticks().size(), 3);
  EXPECT_EQ(track->CurrentSpan(), 0);
  EXPECT_TRUE(Info()->iPlaying());
  // The lesson's place is kept as it plays (playing with its length known may still be at 0).
  EXPECT_TRUE(QTest::qWaitFor([&] { return Info()->iLastPoint() > 0; }, kWait));
  // The details window is filled and kept hidden.
  EXPECT_FALSE(manager.AuxProject()->isVisible());
  // The user's own file and folder, not the working copy.
  EXPECT_EQ(manager.AuxProject()->ProjectFileName(), "Aula 1@Resumo.mmrk");
  EXPECT_EQ(manager.AuxProject()->ProjectFolder(),
            QFileInfo(manager.iMarkProject()->iFullName()).absolutePath());
  EXPECT_EQ(manager.AuxProject()->MarkGrid().RowCount(), 6);
  EXPECT_EQ(manager.AuxProject()->PointNoteGrid().RowCount(), 5);
  EXPECT_TRUE(FMessages.isEmpty()) << FMessages.join('\n').toStdString();

  EXPECT_EQ(LogLines("show"), QStringList{"show entry=0 play=1 project=\"Aula 1@Resumo.mmrk\""});
  ASSERT_EQ(LogLines("mark").size(), 1);
  EXPECT_TRUE(LogLines("mark")[0].startsWith("mark index=0 name=\"Abertura\" at="));

  // Closing ends the presentation: the working copies go, the project file is untouched.
  manager.FormClose();
  EXPECT_EQ(closed.size(), 1);
  EXPECT_EQ(manager.Viewer(), nullptr);
  EXPECT_EQ(manager.Acompanhamento(), nullptr);
  EXPECT_EQ(Snapshot(FDir.path()), before);
  EXPECT_EQ(LogLines("closed"), QStringList{"closed"});
}

// The project records the author's media folder, which does not exist here: the media found
// beside the project plays all the same.
TEST_F(Presentation, TheMediaBesideTheProjectPlaysNotTheRecordedFolder) {
  TProjectSpec spec = ThreeMarks();
  spec.mediaPath = "C:\\Aulas\\";
  ASSERT_TRUE(Opened(manager, Project("Aula", spec)));
  manager.ProjectShow(0, true);
  ASSERT_TRUE(WaitPlaying());
  EXPECT_TRUE(FMessages.isEmpty()) << FMessages.join('\n').toStdString();
  EXPECT_EQ(Info()->iProject()->iMediaFilePath(), "C:\\Aulas\\");
}

// Whether the viewer shows the picture or the stand-in animation is decided by what the media
// holds; its extension decides only when the content says neither video nor audio.
TEST_F(Presentation, ThePictureOrTheStandInIsChosenByTheMediaItself) {
  struct TCase {
    const char* name;
    const char* ext;
    const char* media; // copied from the test media under the project's name
    bool picture;
  };
  const TCase cases[] = {
      {"Webm", "webm", "clip10.mp4", true},      // an extension outside the video list
      {"VideoAsMp3", "mp3", "clip10.mp4", true}, // content beats the name
      {"AudioAsMp4", "mp4", "audio.mp3", false},
      {"TextAsMkv", "mkv", "notmedia.mp4", true}, // content says nothing: the extension decides
      {"TextAsOgg", "ogg", "notmedia.mp4", false},
  };
  int index = 0;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TProjectSpec spec = ThreeMarks();
    spec.ext = c.ext;
    ASSERT_TRUE(Opened(manager, Project(c.name, spec, c.media)));
    manager.ProjectShow(index++, true);
    // The player hidden uncovers the stand-in animation beneath it.
    EXPECT_EQ(Player()->Visible(), c.picture);
  }
}

// Media beside the project that is there but is no regular file: the user hears what it is,
// and nothing opens it (a pipe would never answer).
TEST_F(Presentation, MediaThatIsNoRegularFileIsNamedForWhatItIs) {
  struct TCase {
    const char* name;
    std::function<bool(const QString&)> make;
    QString message;
  };
  const TCase cases[] = {
      {"Pasta", [](const QString& aPath) { return QDir().mkdir(aPath); },
       "A mídia é uma pasta, não um arquivo:\n%1"},
      {"Fila", [](const QString& aPath) { return ::mkfifo(QFile::encodeName(aPath), 0600) == 0; },
       "A mídia é um pipe (FIFO), não um arquivo comum:\n%1"},
      {"Vazio", [](const QString& aPath) { return WriteFileAtomic(aPath, {}); },
       "O arquivo de mídia está vazio:\n%1"},
  };
  int index = 0;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    const QString media = FDir.filePath(QString(c.name) + ".mp4");
    ASSERT_TRUE(c.make(media));
    ASSERT_TRUE(Opened(manager, Project(c.name, ThreeMarks())));
    FMessages.clear();
    manager.ProjectShow(index++, true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !FMessages.isEmpty(); }, kWait));
    // The show and the start of its first mark each ask the player to play: each is told.
    const QString expected = QString(c.message).arg(media);
    EXPECT_EQ(FMessages.first(), expected);
    EXPECT_EQ(FMessages.count(expected), FMessages.size());
    EXPECT_FALSE(Player()->IsPlay());
  }
}

// The open-project list hands a failed opening back; the manager tells the user, once the
// entry and its working copies are gone, and the list stays as it was.
TEST_F(Presentation, AFailedOpeningIsShownByTheManagerWithNothingLeftBehind) {
  const QString noMedia = FDir.filePath("Sem@Set.mmrk");
  WriteBytes(noMedia, ProjectBytes("Sem", ThreeMarks()));
  const QString badName = FDir.filePath("a@b@c.mmrk");
  WriteBytes(badName, ProjectBytes("a", ThreeMarks()));
  const QString missing = FDir.filePath("Nada@Set.mmrk");
  // Random bytes, and a picture, under a project's name: no project at all.
  const QString random = FDir.filePath("Ruido@Set.mmrk");
  QByteArray noise;
  for (int i = 0; i < 4096; ++i)
    noise.append(char((i * 7919 + 13) % 251));
  WriteBytes(random, noise);
  const QString picture = FDir.filePath("Foto@Set.mmrk");
  QImage(16, 16, QImage::Format_RGB32).save(picture, "PNG");
  // A project cut short before anything of it could be read: damaged, not "no project".
  const QString damaged = FDir.filePath("Cortado@Set.mmrk");
  const QByteArray whole = ProjectBytes("Cortado", ThreeMarks());
  WriteBytes(damaged, whole.left(whole.indexOf("S|Cortado")));
  QFile::copy(Media("clip10.mp4"), FDir.filePath("Cortado.mp4"));
  QFile::copy(Media("clip10.mp4"), FDir.filePath("Ruido.mp4"));
  QFile::copy(Media("clip10.mp4"), FDir.filePath("Foto.mp4"));
  const QString kLookedFor = "\nProcurado: \"Sem.mp4\" na pasta " + FDir.path();
  const struct {
    QString path;
    const char* mark; // nullptr: the push without a mark
    TMessageKind kind;
    QString message;
  } cases[] = {
      {noMedia, nullptr, TMessageKind::Warning, MediaNotFoundMessage() + kLookedFor},
      {noMedia, "A", TMessageKind::Warning, MediaNotFoundMessage() + kLookedFor},
      {badName, nullptr, TMessageKind::Warning,
       ProjectNameMessage() +
           "\nO nome de um projeto é base@marcas.mmrk (uma arroba, uma extensão): \"a@b@c.mmrk\""},
      {missing, "A", TMessageKind::Error, MsgProjectNotFound() + missing},
      {random, nullptr, TMessageKind::Warning,
       "O arquivo não é um projeto de marcas (.mmrk):\n" + random},
      {picture, nullptr, TMessageKind::Warning,
       "O arquivo não é um projeto de marcas (.mmrk):\n" + picture},
      {damaged, nullptr, TMessageKind::Warning,
       "O projeto está danificado: a leitura parou na linha 2 de 2.\n" + damaged},
  };
  const QStringList before = Snapshot(FDir.path());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.toStdString());
    QList<TMessage> shown;
    QStringList filesAtShow;
    const TMessageHandler previous = SetMessageHandler([&](const TMessage& aMessage) {
      shown << aMessage;
      filesAtShow = Snapshot(FDir.path());
    });
    const bool opened = bool(c.mark ? Opened(manager, c.path, c.mark) : Opened(manager, c.path));
    SetMessageHandler(previous);
    EXPECT_FALSE(opened);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].text, c.message);
    EXPECT_EQ(shown[0].kind, c.kind);
    EXPECT_EQ(filesAtShow, before);
    EXPECT_EQ(manager.iProjectCount(), 0);
  }
}

// A project cut short opens with what was read, and the user is told it is incomplete.
TEST_F(Presentation, AProjectCutShortOpensWithAWarning) {
  const QString path = FDir.filePath("Curto@Set.mmrk");
  const QByteArray whole = ProjectBytes("Curto", ThreeMarks());
  WriteBytes(path, whole.left(whole.indexOf("Text of B")));
  QFile::copy(Media("clip10.mp4"), FDir.filePath("Curto.mp4"));
  QList<TMessage> shown;
  const TMessageHandler previous =
      SetMessageHandler([&](const TMessage& aMessage) { shown << aMessage; });
  const bool opened = bool(Opened(manager, path));
  SetMessageHandler(previous);
  ASSERT_TRUE(opened);
  ASSERT_EQ(shown.size(), 1);
  EXPECT_EQ(shown[0].kind, TMessageKind::Warning);
  EXPECT_TRUE(shown[0].text.startsWith("O projeto está incompleto: a leitura parou na linha "))
      << shown[0].text.toStdString();
  EXPECT_TRUE(shown[0].text.endsWith(path)) << shown[0].text.toStdString();
  EXPECT_EQ(Info()->iProject()->iMarcas(), QStringList({"A", "B"}));
}

// Another opening of the same project holds the project file's lock while it claims its copies
// (a lock of its own descriptor: to flock, another opening in this program is no different from
// one in another program). The opening waits for its turn with the event loop running: a click
// lands meanwhile, before any copy is claimed, and the opening then goes on, also when the lock
// is kept past the longest wait.
TEST_F(Presentation, WaitingForAnotherOpeningKeepsTheWindowsAnswering) {
  struct TCase {
    const char* name;
    bool releaseOnClick;
  };
  const TCase cases[] = {{"released at the click", true}, {"kept past the wait", false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path =
        Project(QString::fromLatin1(c.releaseOnClick ? "Solta" : "Presa"), ThreeMarks());
    int holder = open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(flock(holder, LOCK_EX | LOCK_NB), 0);
    TfrmManager opening(0);
    QPushButton other("Outro");
    other.show();
    int clicks = 0;
    bool busyAtClick = false;
    bool copyAtClick = true;
    QObject::connect(&other, &QPushButton::clicked, [&] {
      ++clicks;
      busyAtClick = opening.isOpening();
      copyAtClick = QFileInfo::exists(path + ".jv001");
      if (c.releaseOnClick) {
        close(holder);
        holder = -1;
      }
    });
    QTimer::singleShot(0, &other, [&other] { QTest::mouseClick(&other, Qt::LeftButton); });
    ASSERT_TRUE(Opened(opening, path));
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(busyAtClick); // inside the opening
    EXPECT_FALSE(copyAtClick);
    EXPECT_EQ(opening.iMarkProject()->iNameOpened(), path + ".jv001");
    if (holder >= 0) close(holder);
    opening.FormClose();
    EXPECT_FALSE(QFileInfo::exists(path + ".jv001"));
  }
}

// ---- ProjectShow and PlayNextTrecho: the edge cases ----------------------------------------

struct TShowCase {
  const char* FName;
  std::function<TProjectSpec()> FSpec;
  QString FExt;
  // Runs the case on the fixture once the project has been pushed.
  std::function<void(class Presentation&, TfrmManager&)> FRun;
};

void PrintTo(const TShowCase& aCase, std::ostream* aOut) {
  *aOut << aCase.FName;
}

class ShowCases : public Presentation, public testing::WithParamInterface<TShowCase> {
public:
  using Presentation::FMessages;
  using Presentation::Info;
  using Presentation::LogLines;
  using Presentation::Panel;
  using Presentation::Player;
  using Presentation::Project;
  using Presentation::WaitPlaying;
};

TEST_P(ShowCases, Run) {
  TProjectSpec spec = GetParam().FSpec();
  if (!GetParam().FExt.isEmpty()) spec.ext = GetParam().FExt;
  const char* media =
      spec.ext.compare("mp3", Qt::CaseInsensitive) == 0 ? "audio.mp3" : "clip10.mp4";
  ASSERT_TRUE(Opened(manager, Project("P", spec, media)));
  GetParam().FRun(*this, manager);
}

ShowCases& Cases(Presentation& aTest) {
  return static_cast<ShowCases&>(aTest);
}

const TShowCase kShowCases[] = {
    {"IndexBelowZeroShowsTheFirstEntry", ThreeMarks, "",
     []([[maybe_unused]] Presentation& t, TfrmManager& m) {
       m.ProjectShow(-3, false);
       EXPECT_EQ(m.iProjectIndex(), 0);
       EXPECT_TRUE(Cases(t).Info(0)->iPlaying());
     }},
    {"IndexAboveTheLastShowsTheLastEntry", ThreeMarks, "",
     []([[maybe_unused]] Presentation& t, TfrmManager& m) {
       ASSERT_TRUE(Opened(m, Cases(t).Project("Q", ThreeMarks())));
       m.ProjectShow(99, false);
       EXPECT_EQ(m.iProjectIndex(), 1);
       EXPECT_TRUE(Cases(t).Info(1)->iPlaying());
       EXPECT_FALSE(Cases(t).Info(0)->iPlaying());
     }},
    {"WithoutShowNoMediaIsLoadedAndASecondShowDoesNothing", ThreeMarks, "",
     []([[maybe_unused]] Presentation& t, TfrmManager& m) {
       m.ProjectShow(0, false);
       EXPECT_TRUE(m.Viewer()->isVisible());
       EXPECT_TRUE(Cases(t).Panel()->isVisible());
       EXPECT_FALSE(Cases(t).Player()->HasMedia());
       EXPECT_TRUE(Cases(t).Info()->iPlaying());
       EXPECT_EQ(Cases(t).Panel()->MarkName(), "");
       m.ProjectShow(0, true);
       EXPECT_FALSE(Cases(t).Player()->HasMedia());
       EXPECT_EQ(Cases(t).LogLines("show"),
                 QStringList{"show entry=0 play=0 project=\"P@Set.mmrk\""});
     }},
    {"ALastPointResumes250MsBeforeItAndKeepsThePlayList", ThreeMarks, "",
     []([[maybe_unused]] Presentation& t, TfrmManager& m) {
       Cases(t).Info()->SetiLastPoint(10000);
       m.ProjectShow(0, true);
       // The seek right after Play is reported at once, and recorded as the last point.
       EXPECT_EQ(Cases(t).Info()->iLastPoint(), 9750);
       EXPECT_EQ(Cases(t).Panel()->MarkName(), "");
       EXPECT_TRUE(Cases(t).LogLines("mark").isEmpty());
     }},
    {"Mp3HidesThePlayer", ThreeMarks, "mp3",
     []([[maybe_unused]] Presentation& t, TfrmManager& m) {
       m.ProjectShow(0, true);
       EXPECT_FALSE(Cases(t).Player()->Visible());
       EXPECT_FALSE(Child<QLabel>(m.Viewer(), "jvGifAnim1")->isHidden());
       EXPECT_TRUE(m.Viewer()->isAnimationRunning());
     }},
    {"MkvInCapitalsShowsThePlayer", ThreeMarks, "MKV",
     []([[maybe_unused]] Presentation& t, TfrmManager& m) {
       m.ProjectShow(0, true);
       EXPECT_TRUE(Cases(t).Player()->Visible());
     }},
    {"AThreeMarkPlayListGivesFiveRows", ThreeMarks, "",
     []([[maybe_unused]] Presentation& t, TfrmManager& m) {
       m.ProjectShow(0, false);
       EXPECT_EQ(Cases(t).Panel()->MarkGrid().RowCount(), 5);
       EXPECT_EQ(Column(Cases(t).Panel()->MarkGrid(), 0), QStringList({"A", "B", "C", ""}));
     }},
    {"GroupsWithoutMarksLeaveTheGroupsGridEmpty",
     [] {
       TProjectSpec spec;
       spec.groups = {{"G", true, {}}, {"H", false, {}}};
       spec.notes = {{"N", 0, 100, {}}};
       return spec;
     },
     "",
     []([[maybe_unused]] Presentation& t, TfrmManager& m) {
       m.ProjectShow(0, false);
       EXPECT_EQ(m.AuxProject()->GroupGrid().RowCount(), 2);
       EXPECT_EQ(m.AuxProject()->PointNoteGrid().RowCount(), 3);
     }},
    {"NoContentLeavesTheDetailsAsTheyWere",
     [] {
       TProjectSpec spec;
       spec.text = "Description";
       return spec;
     },
     "",
     []([[maybe_unused]] Presentation& t, TfrmManager& m) {
       // The details window as an earlier show left it, with another project's text.
       m.ProjectShow(0, false);
       m.AuxProject()->ShowProject("as it was", {"old text"}, "old");
       Cases(t).Info()->SetiPlaying(false);
       m.ProjectShow(0, false);
       EXPECT_EQ(m.AuxProject()->ProjectFileName(), "as it was");
       EXPECT_EQ(m.AuxProject()->ProjectText(), "");
       EXPECT_EQ(m.AuxProject()->MediaExt(), "");
     }},
    {"DuplicateNamesShareOneRow", ThreeMarks, "",
     []([[maybe_unused]] Presentation& t, TfrmManager& m) {
       m.ProjectShow(0, false);
       TMark first("Same"), second("Same");
       first.SetiPointIni(1);
       second.SetiPointIni(2);
       TPointNote note1("Note"), note2("Note");
       note1.SetiPointIni(3);
       note2.SetiPointIni(4);
       m.AuxProject()->ClearControls("MarkAll");
       m.AuxProject()->ClearControls("PointNoteAll");
       m.PutOnGridMarkAll(&first, "");
       m.PutOnGridMarkAll(&second, "");
       m.PutOnGridPointNoteAll(&note1, "");
       m.PutOnGridPointNoteAll(&note2, "");
       EXPECT_EQ(m.AuxProject()->MarkGrid().RowCount(), 3);
       EXPECT_EQ(m.AuxProject()->MarkGrid().Cells(3, 1), "2");
       EXPECT_EQ(m.AuxProject()->PointNoteGrid().RowCount(), 3);
       EXPECT_EQ(m.AuxProject()->PointNoteGrid().Cells(2, 1), "4");
     }},
    {"PlayNextTrechoDoesNotSeekBackToAnEarlierMark", ThreeMarks, "",
     []([[maybe_unused]] Presentation& t, TfrmManager& m) {
       m.ProjectShow(0, true);
       ASSERT_TRUE(Cases(t).WaitPlaying());
       Cases(t).Player()->SetVideoPosInMs(6000);
       ASSERT_TRUE(
           QTest::qWaitFor([&] { return Cases(t).Player()->GetVideoPosInMs() >= 5900; }, kWait));
       m.PlayNextTrecho(1); // B starts at 3000
       EXPECT_GE(Cases(t).Player()->GetVideoPosInMs(), 5900);
       EXPECT_EQ(Cases(t).Panel()->MarkName(), "B");
       EXPECT_EQ(Cases(t).Info()->iPlayingIndex(), 1);
     }},
    {"PlayNextTrechoWithAnEmptyPlayListDoesNothing",
     [] {
       TProjectSpec spec;
       spec.marks = {{"A", 1000, 2000}};
       return spec;
     },
     "",
     []([[maybe_unused]] Presentation& t, TfrmManager& m) {
       m.ProjectShow(0, true);
       ASSERT_TRUE(Cases(t).Info()->iPlayList().isEmpty());
       m.PlayNextTrecho(0);
       EXPECT_EQ(Cases(t).Panel()->MarkName(), "");
       EXPECT_TRUE(Cases(t).LogLines("mark").isEmpty());
     }},
    {"PlayNextTrechoOnAPausedPlayerResumesInPlace", ThreeMarks, "",
     []([[maybe_unused]] Presentation& t, TfrmManager& m) {
       m.ProjectShow(0, true);
       ASSERT_TRUE(Cases(t).WaitPlaying());
       // Inside A, which PlayNextTrecho(0) announced: the monitor leaves the position alone
       // (past A's end it would carry playback on to B, and past C's end stop it).
       Cases(t).Player()->SetVideoPosInMs(1500);
       ASSERT_TRUE(
           QTest::qWaitFor([&] { return Cases(t).Player()->GetVideoPosInMs() >= 1450; }, kWait));
       Cases(t).Player()->Pause();
       const qint64 pausedAt = Cases(t).Player()->GetVideoPosInMs();
       QSignalSpy seeks(Cases(t).Player(), &TPasLibVlcPlayer::OnMediaPlayerSeeked);
       m.PlayNextTrecho(0); // A starts at 1000, before the position
       EXPECT_TRUE(Cases(t).Player()->IsPlay());
       ASSERT_TRUE(
           QTest::qWaitFor([&] { return Cases(t).Player()->GetVideoPosInMs() > 1500; }, kWait));
       EXPECT_LT(Cases(t).Player()->GetVideoPosInMs(), 9000);
       // In place: nothing was sought back, not even to A's start (the walk's own jump from
       // A's end into B may have come since).
       for (const QList<QVariant>& seek : seeks)
         EXPECT_GE(seek.at(0).toLongLong(), pausedAt);
     }},
};

INSTANTIATE_TEST_SUITE_P(ProjectShow, ShowCases, testing::ValuesIn(kShowCases),
                         [](const testing::TestParamInfo<TShowCase>& aInfo) {
                           return std::string(aInfo.param.FName);
                         });

// ---- Point notes and links ----------------------------------------------------------------

TEST_F(Presentation, APointNoteWithThreeLinksOpensOnlyTheAutomaticOneAfterThePause) {
  TProjectSpec spec = ThreeMarks();
  WriteBytes(FDir.filePath("notes.txt"), "notes");
  spec.notes = {{"Note",
                 2000,
                 3000,
                 {{"First", "https://example.org/first", "", "URL", false},
                  {"Second", "https://example.org/second", "", "URL", true},
                  {"Third", "notes.txt", "", "FILE", false}}}};
  ASSERT_TRUE(Opened(manager, Project("P", spec)));
  manager.ProjectShow(0, true);
  ASSERT_TRUE(WaitPlaying());

  manager.Links()->ShowNote(0);
  const TStringGrid& links = Panel()->LinkGrid();
  EXPECT_EQ(links.RowCount(), 5);
  EXPECT_EQ(Column(links, 0), QStringList({"", "Auto", "", ""}));
  EXPECT_EQ(Column(links, 1), QStringList({"First", "Second", "Third", ""}));
  EXPECT_EQ(Panel()->PageIndex(), 1);
  EXPECT_EQ(Panel()->PointNoteName(), "Note");
  EXPECT_EQ(Panel()->PointNoteText(), "Text of Note");
  EXPECT_FALSE(Player()->IsPlay());
  ASSERT_EQ(FShell.size(), 1);
  EXPECT_TRUE(FShell[0].contains("https://example.org/second")) << FShell[0].toStdString();
  EXPECT_EQ(FPlayingAtShell, QList<bool>{false});
  EXPECT_EQ(LogLines("link"),
            QStringList{"link kind=web result=followed target=\"https://example.org/second\""});
  ASSERT_EQ(LogLines("note").size(), 1);
  EXPECT_TRUE(LogLines("note")[0].startsWith("note index=0 name=\"Note\" at="));

  // Shown already: nothing changes, nothing opens again.
  manager.Links()->ShowNote(0);
  EXPECT_EQ(FShell.size(), 1);

  // A double click on a listed link opens it, by its index; the file link is taken from the
  // project's folder.
  emit Panel()->LinkActivated(2);
  ASSERT_EQ(FShell.size(), 2);
  EXPECT_TRUE(FShell[1].endsWith(FDir.filePath("notes.txt"))) << FShell[1].toStdString();
  emit Panel()->LinkActivated(3); // no link there
  emit Panel()->LinkActivated(-1);
  EXPECT_EQ(FShell.size(), 2);
}

TEST_F(Presentation, ANoteWithoutLinksClearsTheLinksListAndOutOfRangeNotesDoNothing) {
  TProjectSpec spec = ThreeMarks();
  spec.notes = {{"Bare", 2000, 3000, {}}};
  ASSERT_TRUE(Opened(manager, Project("P", spec)));
  manager.ProjectShow(0, false);
  manager.Links()->ShowNote(5);
  manager.Links()->ShowNote(-1);
  EXPECT_TRUE(LogLines("note").isEmpty());
  manager.Links()->ShowNote(0);
  EXPECT_EQ(Panel()->LinkGrid().RowCount(), 2);
  EXPECT_EQ(Panel()->PointNoteName(), "Bare");
}

// The monitor pauses at a note and the user follows its mark link from the panel: the linked
// project opens on top and plays its one mark, the monitor ends that mark and hands the project
// back, and the one below goes on from a little before where it paused, through the note
// without pausing there again.
TEST_F(Presentation, AMarkJumpPushesTheProjectPlaysItsOneMarkAndPopsBack) {
  const QString targetPath = Project("Target", ThreeMarks());
  TProjectSpec spec = ThreeMarks();
  spec.notes = {{"Note", 2000, 3000, {{"Jump", "Target@Set.mmrk", "B", "MARK", false}}}};
  ASSERT_TRUE(Opened(manager, Project("Home", spec)));
  manager.ProjectShow(0, true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !LogLines("pause").isEmpty(); }, kWait))
      << FTrace.Text();
  EXPECT_FALSE(Player()->IsPlay());
  EXPECT_EQ(Panel()->PointNoteName(), "Note");
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Panel()));

  DoubleClickRow(Panel()->LinkGrid(), 1);
  // Shown once it has been read.
  ASSERT_TRUE(QTest::qWaitFor([&] { return manager.iProjectCount() == 2; }, kWait))
      << FTrace.Text();
  EXPECT_EQ(manager.iProjectIndex(), 1);
  EXPECT_EQ(Info()->iPlayList(), QStringList{"B"});
  EXPECT_EQ(Info()->iPlayerWhat(), pwTrecho);
  EXPECT_EQ(Panel()->MarkName(), "B");
  EXPECT_EQ(Column(Panel()->MarkGrid(), 0), QStringList({"B", ""}));
  EXPECT_FALSE(Info(0)->iPlaying());
  // The caption names the lesson shown, then the one below again.
  EXPECT_EQ(manager.Viewer()->windowTitle(), "Target — Dezire - Visualizador");
  ASSERT_TRUE(QTest::qWaitFor([&] { return Player()->GetVideoPosInMs() >= 3000; }, kWait));
  EXPECT_EQ(LogLines("link"),
            QStringList{"link kind=mark result=followed target=\"" + targetPath + "\""});
  const QString targetCopy = manager.iMarkProject()->iNameOpened();
  EXPECT_TRUE(QFile::exists(targetCopy));

  // B plays to its end, where the monitor ends the walk of the pushed entry, which is handed
  // back; the project below is shown again.
  ASSERT_TRUE(QTest::qWaitFor([&] { return manager.iProjectCount() == 1; }, kWait))
      << FTrace.Text();
  ASSERT_EQ(LogLines("end").size(), 1) << FTrace.Text();
  EXPECT_TRUE(LogLines("end")[0].endsWith(" end=4000")) << LogLines("end")[0].toStdString();
  EXPECT_EQ(LogLines("pop"), QStringList{"pop id=1"});
  EXPECT_FALSE(QFile::exists(targetCopy));
  EXPECT_EQ(manager.iProjectIndex(), 0);
  EXPECT_TRUE(Info()->iPlaying());
  EXPECT_EQ(Column(Panel()->MarkGrid(), 0), QStringList({"A", "B", "C", ""}));
  EXPECT_EQ(manager.Viewer()->windowTitle(), "Home — Dezire - Visualizador");
  ASSERT_TRUE(WaitPlaying());
  EXPECT_EQ(LogLines("show").size(), 3);
  // It plays on from before the note, through it, to the jump from A into B.
  ASSERT_TRUE(QTest::qWaitFor([&] { return Info()->iPlayingIndex() == 1; }, kWait))
      << FTrace.Text();
  EXPECT_EQ(LogLines("pause").size(), 1) << FTrace.Text();
  EXPECT_FALSE(manager.isClosed());
}

// Mark links followed while a linked project opens wait their turn: each opens in order on top
// of the one before, and one into a project that has been opened meanwhile is refused when its
// turn comes. The stack then hands back in order, down to the project the links came from.
TEST_F(Presentation, MarkLinksFollowedWhileOneOpensOpenInTurn) {
  Project("Um", ThreeMarks());
  Project("Dois", ThreeMarks());
  TProjectSpec spec = ThreeMarks();
  spec.notes = {{"Note",
                 2000,
                 3000,
                 {{"Vai1", "Um@Set.mmrk", "B", "MARK", false},
                  {"Vai2", "Dois@Set.mmrk", "A", "MARK", false},
                  {"Vai1 de novo", "Um@Set.mmrk", "C", "MARK", false}}}};
  ASSERT_TRUE(Opened(manager, Project("Home", spec)));
  manager.ProjectShow(0, true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !LogLines("pause").isEmpty(); }, kWait))
      << FTrace.Text();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Panel()));

  // One after another, before the first has been read.
  for (int row = 1; row <= 3; ++row)
    DoubleClickRow(Panel()->LinkGrid(), row);
  EXPECT_EQ(manager.iProjectCount(), 1);
  EXPECT_TRUE(manager.isOpening());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !manager.isOpening(); }, kWait)) << FTrace.Text();
  ASSERT_EQ(manager.iProjectCount(), 3);
  EXPECT_EQ(manager.iProjectIndex(), 2);
  EXPECT_EQ(QFileInfo(manager.iMarkProject()->iFullName()).fileName(), "Dois@Set.mmrk");
  EXPECT_EQ(Info()->iPlayList(), QStringList{"A"});
  EXPECT_FALSE(Info(0)->iPlaying());
  EXPECT_FALSE(Info(1)->iPlaying());
  EXPECT_TRUE(Info(2)->iPlaying());
  EXPECT_EQ(LogLines("open"),
            QStringList({"open project=\"Home@Set.mmrk\"", "open project=\"Um@Set.mmrk\"",
                         "open project=\"Dois@Set.mmrk\""}));
  EXPECT_EQ(FMessages,
            QStringList{"O projeto \"Um@Set.mmrk\" já está aberto: um link não o abre de novo."});
  // Dois's mark, then Um's, then Home again.
  ASSERT_TRUE(QTest::qWaitFor([&] { return manager.iProjectCount() == 1; }, 3 * kWait))
      << FTrace.Text();
  EXPECT_EQ(LogLines("pop"), QStringList({"pop id=2", "pop id=1"}));
  EXPECT_TRUE(Info()->iPlaying());
  EXPECT_FALSE(manager.isClosed());
}

// A mark link whose project cannot be opened is told, once, and changes nothing else: the project
// it came from stays current and counts as playing (the link paused it).
TEST_F(Presentation, AMarkLinkThatCannotBeOpenedChangesNothing) {
  const QString damaged = FDir.filePath("Cortado@Set.mmrk");
  const QByteArray whole = ProjectBytes("Cortado", ThreeMarks());
  WriteBytes(damaged, whole.left(whole.indexOf("S|Cortado")));
  QFile::copy(Media("clip10.mp4"), FDir.filePath("Cortado.mp4"));
  TProjectSpec spec = ThreeMarks();
  spec.notes = {{"Note", 2000, 3000, {{"Vai", "Cortado@Set.mmrk", "B", "MARK", false}}}};
  ASSERT_TRUE(Opened(manager, Project("Home", spec)));
  manager.ProjectShow(0, true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !LogLines("pause").isEmpty(); }, kWait))
      << FTrace.Text();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Panel()));
  const QStringList before = Snapshot(FDir.path());
  FMessages.clear();
  DoubleClickRow(Panel()->LinkGrid(), 1);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !FMessages.isEmpty(); }, kWait)) << FTrace.Text();
  ASSERT_TRUE(RunQueued());
  EXPECT_EQ(FMessages,
            QStringList{"O projeto está danificado: a leitura parou na linha 2 de 2.\n" + damaged});
  EXPECT_FALSE(manager.isOpening());
  EXPECT_EQ(manager.iProjectCount(), 1);
  EXPECT_TRUE(Info()->iPlaying());
  EXPECT_FALSE(Player()->IsPlay());
  EXPECT_EQ(LogLines("show").size(), 1);
  EXPECT_EQ(Snapshot(FDir.path()), before);
}

// Closing while a project is read closes at once, the lesson's own opening as a mark link's:
// the opening is abandoned and never told, and its reading leaves nothing beside the project.
TEST_F(Presentation, ClosingWhileAProjectIsReadClosesAtOnceAndLeavesNothing) {
  QFile::copy(Media("clip10.mp4"), FDir.filePath("Grande.mp4"));
  const QString large = WriteProject(FDir.filePath("Grande@Set.mmrk"), LargeProject(30));
  TProjectSpec spec = ThreeMarks();
  spec.notes = {{"Note", 2000, 3000, {{"Vai", "Grande@Set.mmrk", "M0", "MARK", true}}}};
  const QString home = Project("Home", spec);
  const QStringList before = Snapshot(FDir.path());
  struct TCase {
    const char* FName;
    bool FByLink;
  };
  for (const TCase c : {TCase{"the lesson's opening", false}, TCase{"a mark link's", true}}) {
    SCOPED_TRACE(c.FName);
    FTrace.Clear();
    TfrmManager presentation(0);
    QSignalSpy closed(&presentation, &TfrmManager::Closed);
    bool told = false;
    // The close comes from the event loop once the reading is under way (its working copy is
    // there), as the panel's close button would.
    bool asked = false;
    qsizetype closedAtOnce = -1;
    QTimer poll;
    poll.setInterval(2);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      if (asked || !QFileInfo::exists(large + ".jv001")) return;
      asked = true;
      presentation.FormClose();
      closedAtOnce = closed.size();
    });
    poll.start();
    if (c.FByLink) {
      ASSERT_TRUE(Opened(presentation, home));
      // The note's automatic link opens the large project.
      presentation.ProjectShow(0, true);
    } else {
      presentation.ProjectInc(large, [&](const TOpenResult&) { told = true; });
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return asked; }, kWait)) << FTrace.Text();
    poll.stop();
    EXPECT_EQ(closedAtOnce, 1);
    EXPECT_FALSE(presentation.isOpening());
    EXPECT_EQ(presentation.Viewer(), nullptr);
    EXPECT_EQ(presentation.iProjectCount(), 0);
    EXPECT_EQ(LogLines("open abandoned"),
              QStringList{"open abandoned project=\"Grande@Set.mmrk\""});
    ASSERT_TRUE(ReadersDone());
    ASSERT_TRUE(RunQueued());
    EXPECT_FALSE(told);
    EXPECT_EQ(LogLines("show").size(), c.FByLink ? 1 : 0);
    EXPECT_EQ(Snapshot(FDir.path()), before);
    EXPECT_TRUE(FMessages.isEmpty()) << FMessages.join('\n').toStdString();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

TEST_F(Presentation, AFolderJumpShowsTheSlideViewerAfterThePauseAndReleasesIt) {
  const QString slides = FDir.filePath("Slides");
  QDir().mkpath(slides);
  for (const char* name : {"one.png", "two.png"}) {
    QImage picture(32, 24, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    ASSERT_TRUE(picture.save(slides + "/" + name));
  }
  TProjectSpec spec = ThreeMarks();
  spec.notes = {{"Note", 2000, 3000, {{"Slides", "Slides", "", "FOLDER", true}}}};
  ASSERT_TRUE(Opened(manager, Project("P", spec)));
  manager.ProjectShow(0, true);
  ASSERT_TRUE(WaitPlaying());

  manager.Links()->ShowNote(0);
  // Shown over the paused viewer, without waiting for it to close.
  QPointer<TfrmSlideView> view = manager.Viewer()->SlideView();
  ASSERT_TRUE(view);
  EXPECT_TRUE(view->isVisible());
  EXPECT_EQ(view->iFolder(), slides);
  EXPECT_EQ(view->iCount(), 2);
  EXPECT_FALSE(Player()->IsPlay());
  EXPECT_EQ(LogLines("link"),
            QStringList{"link kind=folder result=followed target=\"" + slides + "\""});
  // Closed, it is released.
  view->reject();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(view.isNull());
  EXPECT_EQ(manager.Viewer()->SlideView(), nullptr);

  // A folder that is not there: the user is told, nothing is shown.
  manager.Viewer()->DoJumpFolder(FDir.filePath("Missing"));
  EXPECT_EQ(FMessages.size(), 1);
  ASSERT_NE(manager.Viewer()->SlideView(), nullptr);
  EXPECT_FALSE(manager.Viewer()->SlideView()->isVisible());
  manager.Viewer()->DoJumpFolder(slides);
  EXPECT_TRUE(manager.Viewer()->SlideView()->isVisible());
}

// A note's automatic links open in their order, a folder's slide show holding back the ones
// after it until it closes; no more than three open, and refusals come in one message.
TEST_F(Presentation, AutomaticLinksOpenInTurnAtMostThreeWithRefusalsInOneMessage) {
  const QString slides = FDir.filePath("Slides");
  QDir().mkpath(slides);
  QImage picture(32, 24, QImage::Format_RGB32);
  picture.fill(Qt::darkGreen);
  ASSERT_TRUE(picture.save(slides + "/one.png"));
  TProjectSpec spec = ThreeMarks();
  spec.notes = {{"Note",
                 2000,
                 3000,
                 {{"Bad1", "javascript:alert(1)", "", "URL", true},
                  {"Slides", "Slides", "", "FOLDER", true},
                  {"Bad2", "file:///etc/passwd", "", "URL", true},
                  {"Web", "https://example.org/a", "", "URL", true},
                  {"Web2", "https://example.org/b", "", "URL", true}}}};
  ASSERT_TRUE(Opened(manager, Project("P", spec)));
  manager.ProjectShow(0, true);
  ASSERT_TRUE(WaitPlaying());
  manager.Links()->ShowNote(0);
  ASSERT_TRUE(manager.Viewer()->SlideView());
  // The slide show is on: the links after it wait.
  EXPECT_EQ(LogLines("link").size(), 2);
  EXPECT_TRUE(FMessages.isEmpty());
  manager.Viewer()->SlideView()->reject();
  // Three opened (a refusal counts), the last two left listed; one message for both refusals.
  EXPECT_EQ(LogLines("link").size(), 3);
  EXPECT_TRUE(FShell.isEmpty());
  EXPECT_EQ(LogLines("links"), QStringList{"links note=0 opened=3 left=2"});
  ASSERT_EQ(FMessages.size(), 1);
  EXPECT_EQ(FMessages[0].count(u'\n'), 1) << FMessages[0].toStdString();
}

// In full screen the panel is hidden behind the viewer: the note paused at shows over the
// video with its links, the mark entered shows for a moment, and the controls hide when idle.
TEST_F(Presentation, InFullScreenTheNoteAndTheMarkShowOverTheVideo) {
  TProjectSpec spec = ThreeMarks();
  spec.notes = {{"<b>Nota</b>", 2000, 3000, {{"Site", "https://example.org/a", "", "URL", false}}}};
  ASSERT_TRUE(Opened(manager, Project("P", spec)));
  manager.ProjectShow(0, true);
  ASSERT_TRUE(WaitPlaying());
  TfrmViewer* viewer = manager.Viewer();
  viewer->ToggleFullScreen();
  ASSERT_TRUE(viewer->isFullScreen());

  viewer->MarkShow(1);
  EXPECT_TRUE(viewer->MarkBanner()->isVisible());
  EXPECT_EQ(viewer->MarkBanner()->Name(), "B");

  manager.Links()->ShowNote(0);
  TFullScreenOverlay* note = viewer->NoteOverlay();
  ASSERT_TRUE(note->isVisible());
  EXPECT_EQ(note->Name(), "<b>Nota</b>");
  for (const QLabel* label : note->findChildren<QLabel*>())
    EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->objectName().toStdString();
  EXPECT_EQ(note->Links(), QStringList{"Site"});
  emit note->LinkActivated(0);
  ASSERT_EQ(FShell.size(), 1);
  EXPECT_TRUE(FShell[0].contains("https://example.org/a"));
  // Space on the box goes on playing, and the box goes with the play.
  emit note->PauseRequested();
  EXPECT_TRUE(Player()->IsPlay());
  EXPECT_FALSE(note->isVisible());

  viewer->HideControlsWhenIdle();
  EXPECT_FALSE(Child(viewer, "pnl1")->isVisible());
  viewer->ControlsWanted();
  EXPECT_TRUE(Child(viewer, "pnl1")->isVisible());
  viewer->HideControlsWhenIdle();

  // Out of full screen: nothing over the video, the controls back.
  viewer->ToggleFullScreen();
  EXPECT_FALSE(viewer->isFullScreen());
  EXPECT_TRUE(Child(viewer, "pnl1")->isVisible());
  EXPECT_FALSE(viewer->MarkBanner()->isVisible());
  ASSERT_TRUE(Info()->iProject()->GetPointNote(0));
  Info()->iProject()->iPointNote()->SetisShowing(false);
  manager.Links()->ShowNote(0);
  EXPECT_EQ(Panel()->PointNoteName(), "<b>Nota</b>");
  EXPECT_FALSE(note->isVisible());
}

// A mark's or a note's text without a space, longer than the panel shows, is shown cut where
// stated and says so, in the panel and over the video in full screen (a text of a megabyte
// took over a minute to lay out, and the program answered nothing meanwhile).
TEST_F(Presentation, ALongTextWithoutASpaceShowsCutInThePanelAndOverTheVideo) {
  const QString word(2 * kShownTextLimit, u'w');
  const QString name(3 * kShownNameLimit, u'n');
  const auto cut = [](const QString& aText, qsizetype aLimit) {
    return aText.left(aLimit) + QChar(0x2026) + "\n" +
           QStringLiteral("[O texto continua: %L1 caracteres a mais não são mostrados.]")
               .arg(aText.size() - aLimit);
  };
  TProjectSpec spec = ThreeMarks();
  spec.marks[0].text = word;
  spec.notes = {{name, 2000, 3000, {}, word}};
  ASSERT_TRUE(Opened(manager, Project("P", spec)));
  manager.ProjectShow(0, true);
  ASSERT_TRUE(WaitPlaying());
  TfrmViewer* viewer = manager.Viewer();
  viewer->MarkShow(0);
  EXPECT_TRUE(Panel()->MarkText() == cut(word, kShownTextLimit))
      << Panel()->MarkText().right(80).toStdString();

  viewer->ToggleFullScreen();
  ASSERT_TRUE(viewer->isFullScreen());
  manager.Links()->ShowNote(0);
  TFullScreenOverlay* note = viewer->NoteOverlay();
  ASSERT_TRUE(note->isVisible());
  EXPECT_TRUE(note->Name() == name.left(kShownNameLimit) + QChar(0x2026));
  EXPECT_TRUE(note->Text() == cut(word, kShownPageLimit)) << note->Text().right(80).toStdString();
  viewer->ToggleFullScreen();
}

// ---- Feedback over the video -------------------------------------------------------------

std::string RectText(const QRect& aRect) {
  return QString("%1,%2 %3x%4")
      .arg(aRect.x())
      .arg(aRect.y())
      .arg(aRect.width())
      .arg(aRect.height())
      .toStdString();
}

// The area the video is drawn in, in global coordinates: what the feedback must lie within.
QRect VideoArea(const TfrmViewer* aViewer) {
  const QWidget* video = aViewer->VideoSurface()->parentWidget();
  return QRect(video->mapToGlobal(QPoint(0, 0)), video->size());
}

// Seeks, the volume, the sound and repeat say what they did over the video, in and out of full
// screen, in a label that leaves the keyboard with the viewer and lets clicks through; it goes
// by itself after about a second and a half, and with the viewer.
TEST_F(Presentation, CommandsSayWhatTheyDidOverTheVideoForAMoment) {
  // One mark over nearly all the media: the seeks stay inside the lesson.
  TProjectSpec spec;
  spec.marks = {{"A", 0, 9500}};
  spec.groups = {{"G", true, {"A"}}};
  ASSERT_TRUE(Opened(manager, Project("P", spec)));
  manager.ProjectShow(0, true);
  ASSERT_TRUE(WaitPlaying());
  TfrmViewer* viewer = ActiveViewer();
  ASSERT_NE(viewer, nullptr);
  auto* feedback = Child<QLabel>(viewer, "lblFeedback");
  EXPECT_FALSE(feedback->isVisible());
  EXPECT_EQ(feedback->textFormat(), Qt::PlainText);
  EXPECT_TRUE(feedback->windowFlags().testFlag(Qt::WindowTransparentForInput));
  EXPECT_TRUE(feedback->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
  const QString length = " / " + Player()->GetVideoLenStr("hh:mm:ss");
  ASSERT_EQ(length, " / 00:00:10");

  const struct {
    Qt::Key FKey;
    QString FStarts, FEnds;
  } keys[] = {
      {Qt::Key_Right, "→ 00:00:", length},
      {Qt::Key_Left, "← 00:00:", length},
      {Qt::Key_Down, "Volume: 95%", ""},
      {Qt::Key_Up, "Volume: 100%", ""},
      {Qt::Key_Up, "Volume: 100%", ""}, // at the end: said all the same
      {Qt::Key_M, "Sem som", ""},
      {Qt::Key_M, "Som ligado", ""},
      {Qt::Key_L, "Repetir a marca: ligado", ""},
      {Qt::Key_L, "Repetir a marca: desligado", ""},
  };
  QSignalSpy seeks(Player(), &TPasLibVlcPlayer::OnMediaPlayerSeeked);
  for (const bool full : {false, true}) {
    if (full) viewer->ToggleFullScreen();
    ASSERT_EQ(viewer->isFullScreen(), full);
    for (const auto& key : keys) {
      SCOPED_TRACE(QString("%1 %2").arg(full).arg(key.FStarts).toStdString());
      const qsizetype sought = seeks.size();
      const qint64 from = Player()->GetVideoPosInMs();
      QTest::keyClick(viewer, key.FKey);
      ASSERT_TRUE(feedback->isVisible());
      EXPECT_TRUE(feedback->text().startsWith(key.FStarts)) << feedback->text().toStdString();
      EXPECT_TRUE(feedback->text().endsWith(key.FEnds)) << feedback->text().toStdString();
      EXPECT_TRUE(VideoArea(viewer).contains(feedback->geometry()))
          << RectText(feedback->geometry()) << " in " << RectText(VideoArea(viewer));
      EXPECT_EQ(QApplication::activeWindow(), viewer);
      // The arrows sought 5 s on or back from where the player was, to the time they say.
      const bool arrow = key.FKey == Qt::Key_Right || key.FKey == Qt::Key_Left;
      ASSERT_EQ(seeks.size(), sought + (arrow ? 1 : 0));
      if (arrow) {
        const qint64 to = seeks.last().at(0).toLongLong();
        EXPECT_NEAR(to, qMax<qint64>(0, from + (key.FKey == Qt::Key_Right ? 5000 : -5000)), 500);
        EXPECT_EQ(feedback->text().mid(2, 8), FormatTime(to, "hh:mm:ss"));
      }
    }
  }
  EXPECT_FALSE(Player()->Mute());
  EXPECT_EQ(Player()->Volume(), 100);

  // It stays its while, then goes by itself (a coarse timer may fire up to 5 % early). The
  // clock starts before the label's timer does, so that it never measures less than the
  // timer waited; a millisecond is given for the rounding of both.
  QElapsedTimer shown;
  shown.start();
  viewer->ShowFeedback("x");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !feedback->isVisible(); }, kWait));
  EXPECT_GE(shown.elapsed(), TfrmViewer::kFeedbackMs * 95 / 100 - 1);

  // With the viewer: hidden with it, and nothing while it is hidden.
  viewer->ShowFeedback("y");
  ASSERT_TRUE(feedback->isVisible());
  viewer->hide();
  EXPECT_FALSE(feedback->isVisible());
  viewer->ShowFeedback("z");
  EXPECT_FALSE(feedback->isVisible());
}

// ---- The mouse -------------------------------------------------------------------------------

// A turn of the wheel of aDelta eighths of a degree over aWidget, as the window system sends it.
void Wheel(QWidget* aWidget, int aDelta) {
  const QPointF at = QRectF(aWidget->rect()).center();
  QWheelEvent wheel(at, aWidget->mapToGlobal(at), QPoint(), QPoint(0, aDelta), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(aWidget, &wheel);
}

// Over the picture (the video, or the stand-in animation) the wheel sets the volume a step a
// notch, finer wheels adding up to notches; over the track bar it seeks 5 s a notch.
TEST_F(Presentation, TheWheelSetsTheVolumeOverThePictureAndSeeksOverTheBar) {
  TProjectSpec spec;
  spec.marks = {{"A", 0, 9500}};
  spec.groups = {{"G", true, {"A"}}};
  ASSERT_TRUE(Opened(manager, Project("P", spec)));
  manager.ProjectShow(0, true);
  ASSERT_TRUE(WaitPlaying());
  TfrmViewer* viewer = manager.Viewer();
  auto* volume = Child<QSlider>(viewer, "trkVolume");
  auto* feedback = Child<QLabel>(viewer, "lblFeedback");
  QWidget* video = manager.Viewer()->VideoSurface();
  ASSERT_NE(video, nullptr);
  QWidget* standIn = Child<QLabel>(viewer, "jvGifAnim1");
  for (QWidget* picture : {video, standIn}) {
    SCOPED_TRACE(picture->objectName().toStdString());
    viewer->SetPlayerVisible(picture == video);
    volume->setValue(50);
    const struct {
      int FDelta, FVolume;
    } turns[] = {{120, 55}, {-240, 45}, {60, 45}, {60, 50}, {-40, 50}, {-80, 45}};
    for (const auto& turn : turns) {
      Wheel(picture, turn.FDelta);
      EXPECT_EQ(volume->value(), turn.FVolume) << turn.FDelta;
      EXPECT_EQ(Player()->Volume(), turn.FVolume) << turn.FDelta;
    }
    EXPECT_EQ(feedback->text(), "Volume: 45%");
  }
  viewer->SetPlayerVisible(true);

  // The bar, paused: each notch asks for a seek 5 s on or back from where the player is.
  Click(viewer, "jvImgPause");
  ASSERT_EQ(Player()->State(), TState::Paused);
  Player()->SetVideoPosInMs(3000);
  const qint64 length = Player()->GetVideoLenInMs();
  QSignalSpy seeks(Player(), &TPasLibVlcPlayer::OnMediaPlayerSeeked);
  auto* bar = Child<TMediaTrackBar>(viewer, "advTrckBrMediaTrack");
  const struct { int FDelta, FSteps; } bars[] = {{120, 1}, {-120, -1}, {240, 2}, {60, 0}};
  for (const auto& turn : bars) {
    SCOPED_TRACE(turn.FDelta);
    const qint64 from = Player()->GetVideoPosInMs();
    const qsizetype before = seeks.size();
    Wheel(bar, turn.FDelta);
    if (turn.FSteps == 0) {
      EXPECT_EQ(seeks.size(), before);
      continue;
    }
    ASSERT_EQ(seeks.size(), before + 1);
    // Within the lesson: its one mark ends at 9.5 s, where a seek past it waits.
    EXPECT_EQ(seeks.last().at(0).toLongLong(),
              qBound<qint64>(0, from + turn.FSteps * 5000, qMin<qint64>(9500, length - 1)));
    EXPECT_TRUE(feedback->text().startsWith(turn.FSteps > 0 ? "→" : "←"));
    // Where it went before the next turn starts from there.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return Player()->GetVideoPosInMs() == seeks.last().at(0).toLongLong(); }, kWait));
  }
  EXPECT_EQ(Player()->State(), TState::Paused);
}

// A right click on the picture opens the menu of the viewer's commands, each with its key and,
// for those that turn on and off, a check that says whether it is on; a line does what it says.
// The click neither pauses nor resumes.
TEST_F(Presentation, ARightClickOnThePictureOpensTheCommandsWithTheirKeys) {
  TProjectSpec spec;
  spec.marks = {{"A", 0, 9500}};
  spec.groups = {{"G", true, {"A"}}};
  ASSERT_TRUE(Opened(manager, Project("P", spec)));
  manager.ProjectShow(0, true);
  ASSERT_TRUE(WaitPlaying());
  TfrmViewer* viewer = manager.Viewer();
  QTest::keyClick(viewer, Qt::Key_M);
  ASSERT_TRUE(Player()->Mute());
  auto* menu = Child<QMenu>(viewer, "mnuViewer");
  EXPECT_FALSE(menu->isVisible());

  // Through the window system, as a mouse does it: the press on the video makes the menu event.
  QWidget* video = manager.Viewer()->VideoSurface();
  ASSERT_NE(video, nullptr);
  const QPoint at = video->mapTo(viewer, video->rect().center());
  QTest::mouseClick(viewer->windowHandle(), Qt::RightButton, {}, at);
  ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }, kWait));

  const struct {
    QString FText;
    QKeySequence FKey;
    int FChecked; // -1: not a check
  } lines[] = {
      {"Reproduzir / pausar", Qt::Key_Space, -1}, {"Marca anterior", Qt::Key_PageUp, -1},
      {"Próxima marca", Qt::Key_PageDown, -1},    {"Tela cheia", Qt::Key_F, 0},
      {"Repetir a marca", Qt::Key_L, 0},          {"Sem som", Qt::Key_M, 1},
  };
  QList<QAction*> actions = menu->actions();
  actions.removeIf([](const QAction* aAction) { return aAction->isSeparator(); });
  ASSERT_GE(actions.size(), qsizetype(std::size(lines)));
  for (size_t i = 0; i < std::size(lines); ++i) {
    SCOPED_TRACE(lines[i].FText.toStdString());
    const QAction* action = actions[qsizetype(i)];
    EXPECT_EQ(action->text(), lines[i].FText);
    EXPECT_EQ(action->shortcut(), lines[i].FKey);
    EXPECT_TRUE(action->isShortcutVisibleInContextMenu());
    EXPECT_EQ(action->isCheckable(), lines[i].FChecked >= 0);
    if (lines[i].FChecked >= 0) {
      EXPECT_EQ(action->isChecked(), lines[i].FChecked == 1);
    }
  }
  EXPECT_TRUE(Player()->IsPlay());

  // A click on "Sem som" turns the sound back on, as M does; the next menu shows it off.
  QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(actions[5]).center());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !menu->isVisible(); }, kWait));
  EXPECT_FALSE(Player()->Mute());
  EXPECT_FALSE(Child<QToolButton>(viewer, "btnMute")->isChecked());
  QTest::mouseClick(viewer->windowHandle(), Qt::RightButton, {}, at);
  ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }, kWait));
  EXPECT_FALSE(actions[5]->isChecked());
  // "Repetir a marca", by its key while the menu is away: the next menu shows it on.
  menu->hide();
  QTest::keyClick(viewer, Qt::Key_L);
  EXPECT_TRUE(Child<QToolButton>(viewer, "btnRepeat")->isChecked());
  QTest::mouseClick(viewer->windowHandle(), Qt::RightButton, {}, at);
  ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }, kWait));
  EXPECT_TRUE(actions[4]->isChecked());
  menu->hide();
  EXPECT_TRUE(Player()->IsPlay());
}

// The viewer binds exactly the keys and menu lines of its command table, which the manual's KEYS
// section and --keys are made from: a key bound outside it would be missing there, and an entry
// the viewer does not bind would promise a key that does nothing. (The note over the video in
// full screen has keys of its own, which the manual gives apart.)
TEST_F(Presentation, TheViewerBindsExactlyTheKeysOfItsCommandTable) {
  TProjectSpec spec;
  spec.marks = {{"A", 0, 9500}};
  spec.groups = {{"G", true, {"A"}}};
  ASSERT_TRUE(Opened(manager, Project("P", spec)));
  manager.ProjectShow(0, true);
  TfrmViewer* viewer = manager.Viewer();
  ASSERT_NE(viewer, nullptr);

  // "name key" for each, in name order.
  QStringList bound;
  const auto add = [](QStringList& aList, const QString& aName, const QKeySequence& aKey) {
    aList << aName + u' ' + aKey.toString(QKeySequence::PortableText);
  };
  for (const QAction* action : viewer->actions())
    for (const QKeySequence& key :
         action->shortcuts().isEmpty() ? QList<QKeySequence>{{}} : action->shortcuts())
      add(bound, action->objectName(), key);
  for (const QShortcut* shortcut : viewer->findChildren<QShortcut*>()) {
    if (qobject_cast<TFullScreenOverlay*>(shortcut->parent())) continue;
    add(bound, shortcut->objectName(), shortcut->key());
  }
  QStringList listed;
  QStringList menuLines;
  for (const TViewerCommand& command : ViewerCommands()) {
    if (command.hasKey() || command.inMenu()) add(listed, command.name, command.sequence());
    for (const QKeySequence& key : command.mediaSequences())
      add(listed, QString::fromLatin1(command.name) + "Media", key);
    if (command.inMenu()) menuLines << QString::fromUtf8(command.text);
  }
  bound.sort();
  listed.sort();
  EXPECT_EQ(bound, listed);

  // The menu shows the table's lines in its order (the track lists after them).
  QStringList shown;
  for (const QAction* action : Child<QMenu>(viewer, "mnuViewer")->actions())
    if (!action->isSeparator() && !action->menu()) shown << action->text();
  EXPECT_EQ(shown, menuLines);
}

// F1 and ? show the key table over the middle of the picture, made from the command table in
// the interface's language; F1 or ? again, Esc and the menu's line close it. Esc closes the table
// before it leaves full screen, and the table keeps out of the keyboard's way.
TEST_F(Presentation, TheKeyTableShowsOverThePictureAndCloses) {
  TLanguages::SetFolder(OD_LANGS_DIR);
  TProjectSpec spec = ThreeMarks();
  spec.notes = {{"Nota", 2000, 3000, {}}};
  ASSERT_TRUE(Opened(manager, Project("P", spec)));
  manager.ProjectShow(0, false);
  TfrmViewer* viewer = ActiveViewer();
  ASSERT_NE(viewer, nullptr);
  TKeyHelp* help = viewer->KeyHelp();
  ASSERT_NE(help, nullptr);
  EXPECT_FALSE(help->isVisible());
  // An ordinary child over the video surface, drawn after it.
  QWidget* area = viewer->VideoSurface()->parentWidget();
  EXPECT_EQ(help->parentWidget(), area);
  EXPECT_FALSE(help->isWindow());

  QTest::keyClick(viewer, Qt::Key_F1);
  ASSERT_TRUE(help->isVisible());
  EXPECT_GT(area->children().indexOf(help), area->children().indexOf(viewer->VideoSurface()));
  EXPECT_TRUE(area->rect().contains(help->geometry())) << area->size().width();
  EXPECT_LE(std::abs(help->geometry().center().x() - area->rect().center().x()), 1);
  EXPECT_FALSE(help->hasFocus());
  // Every key of the table, with its line in Portuguese.
  const QStringList rows = help->Rows();
  for (const TViewerCommand& command : ViewerCommands()) {
    if (!command.hasKey()) continue;
    EXPECT_TRUE(rows.contains(KeyName(command) + u'\t' + KeyTableText(command)))
        << command.name << ": " << rows.join('|').toStdString();
  }
  EXPECT_TRUE(rows.contains("Left\tVoltar 5 segundos")) << rows.join('|').toStdString();
  EXPECT_TRUE(rows.contains("Space\tReproduzir / pausar"));
  EXPECT_TRUE(rows.contains("—\tAbrir arquivo de legendas")) << rows.join('|').toStdString();
  for (const QLabel* label : help->findChildren<QLabel*>())
    EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();

  // F1 again, ?, Esc, the menu's line.
  QTest::keyClick(viewer, Qt::Key_F1);
  EXPECT_FALSE(help->isVisible());
  QTest::keyClick(viewer, Qt::Key_Question);
  EXPECT_TRUE(help->isVisible());
  QTest::keyClick(viewer, Qt::Key_Question);
  EXPECT_FALSE(help->isVisible());
  QTest::keyClick(viewer, Qt::Key_F1);
  QTest::keyClick(viewer, Qt::Key_Escape);
  EXPECT_FALSE(help->isVisible());
  auto* line = Child<QAction>(viewer, "actKeyHelp");
  EXPECT_EQ(line->text(), "Teclas do visualizador");
  EXPECT_EQ(line->shortcut(), QKeySequence(Qt::Key_F1));
  line->trigger();
  EXPECT_TRUE(help->isVisible());
  line->trigger();
  EXPECT_FALSE(help->isVisible());

  // In full screen Esc first closes the table, then leaves full screen.
  viewer->ToggleFullScreen();
  ASSERT_TRUE(QTest::qWaitFor([&] { return viewer->isFullScreen(); }, kWait));
  QTest::keyClick(viewer, Qt::Key_F1);
  ASSERT_TRUE(help->isVisible());
  // It follows the video area to its new size.
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return std::abs(help->geometry().center().x() - area->rect().center().x()) <= 1; },
      kWait));
  QTest::keyClick(viewer, Qt::Key_Escape);
  EXPECT_FALSE(help->isVisible());
  EXPECT_TRUE(viewer->isFullScreen());
  // The note over the video, a window of its own, gives way to the table and comes back after.
  manager.Links()->ShowNote(0);
  ASSERT_TRUE(viewer->NoteOverlay()->isVisible());
  QTest::keyClick(viewer, Qt::Key_F1);
  EXPECT_TRUE(help->isVisible());
  EXPECT_FALSE(viewer->NoteOverlay()->isVisible());
  QTest::keyClick(viewer, Qt::Key_F1);
  EXPECT_TRUE(viewer->NoteOverlay()->isVisible());
  QTest::keyClick(viewer, Qt::Key_Escape);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !viewer->isFullScreen(); }, kWait));

  // In English, at once, open or not.
  QTest::keyClick(viewer, Qt::Key_F1);
  manager.SetLanguages(1);
  QApplication::processEvents(); // the windows retranslate on the change event
  const QStringList english = help->Rows();
  EXPECT_TRUE(english.contains("Left\tBack 5 seconds")) << english.join('|').toStdString();
  EXPECT_TRUE(english.contains("Space\tPlay / pause")) << english.join('|').toStdString();
  EXPECT_EQ(Child<QLabel>(help, "lblKeyHelpTitle")->text(), "Viewer keys");
  EXPECT_TRUE(help->isVisible());
  manager.SetLanguages(0);
  QApplication::processEvents();
  TLanguages::SetFolder(QString());
}

// The caption names the lesson as Qt shows it: a "[*]" in a file name stays (Qt would take it
// for the mark of unsaved changes and drop it).
TEST_F(Presentation, TheViewersCaptionNamesTheLessonAsItStands) {
  ASSERT_TRUE(Opened(manager, Project("Aula [*] 3", ThreeMarks())));
  manager.ProjectShow(0, false);
  TfrmViewer* viewer = manager.Viewer();
  ASSERT_NE(viewer, nullptr);
  ASSERT_NE(viewer->windowHandle(), nullptr);
  EXPECT_EQ(viewer->windowHandle()->title(), "Aula [*] 3 — Dezire - Visualizador");
}

// ---- Speed and tracks ------------------------------------------------------------------------

// [ and ] step the speed through the steps and stay at the ends, Backspace puts it back to 1;
// each says the speed over the video, the label beside the volume shows it while it is not 1,
// and the next viewer comes back with it. The menu has the three with their keys.
TEST_F(Presentation, TheSpeedStepsStaysAtTheEndsAndIsRemembered) {
  ASSERT_TRUE(Opened(manager, Project("P", ThreeMarks())));
  manager.ProjectShow(0, true);
  ASSERT_TRUE(WaitPlaying());
  TfrmViewer* viewer = ActiveViewer();
  ASSERT_NE(viewer, nullptr);
  auto* feedback = Child<QLabel>(viewer, "lblFeedback");
  auto* label = Child<QLabel>(viewer, "lblSpeed");
  EXPECT_FALSE(label->isVisible());
  EXPECT_EQ(label->textFormat(), Qt::PlainText);
  const struct {
    Qt::Key FKey;
    double FRate;
    QString FSaid;
  } steps[] = {
      {Qt::Key_BracketRight, 1.25, "Velocidade 1,25×"},
      {Qt::Key_BracketRight, 1.5, "Velocidade 1,5×"},
      {Qt::Key_BracketRight, 1.75, "Velocidade 1,75×"},
      {Qt::Key_BracketRight, 2, "Velocidade 2×"},
      {Qt::Key_BracketRight, 2, "Velocidade 2×"}, // at the end: said all the same
      {Qt::Key_Backspace, 1, "Velocidade 1×"},
      {Qt::Key_BracketLeft, 0.75, "Velocidade 0,75×"},
      {Qt::Key_BracketLeft, 0.5, "Velocidade 0,5×"},
      {Qt::Key_BracketLeft, 0.5, "Velocidade 0,5×"},
      {Qt::Key_BracketRight, 0.75, "Velocidade 0,75×"},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.FSaid.toStdString());
    QTest::keyClick(viewer, step.FKey);
    EXPECT_EQ(Player()->Rate(), step.FRate);
    EXPECT_EQ(viewer->Speed(), step.FRate);
    EXPECT_EQ(feedback->text(), step.FSaid);
    EXPECT_EQ(label->isVisible(), step.FRate != 1);
    if (step.FRate != 1) {
      EXPECT_EQ(label->text(), step.FSaid.mid(11));
    }
  }
  // One trace line per change, none where the speed stayed.
  EXPECT_EQ(LogLines("speed"),
            (QStringList{"speed rate=1.25", "speed rate=1.5", "speed rate=1.75", "speed rate=2",
                         "speed rate=1", "speed rate=0.75", "speed rate=0.5", "speed rate=0.75"}));
  const struct {
    const char* FName;
    QString FText;
    QKeySequence FKey;
  } lines[] = {{"actSlower", "Mais devagar", Qt::Key_BracketLeft},
               {"actFaster", "Mais rápido", Qt::Key_BracketRight},
               {"actNormalSpeed", "Velocidade normal", Qt::Key_Backspace}};
  const QList<QAction*> menu = Child<QMenu>(viewer, "mnuViewer")->actions();
  for (const auto& line : lines) {
    const QAction* action = viewer->findChild<QAction*>(line.FName);
    ASSERT_NE(action, nullptr) << line.FName;
    EXPECT_TRUE(menu.contains(action));
    EXPECT_EQ(action->text(), line.FText);
    EXPECT_EQ(action->shortcut(), line.FKey);
  }

  // The next viewer plays at the speed left, and shows it.
  manager.FormClose();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  TfrmManager again;
  ASSERT_TRUE(Opened(again, Project("P", ThreeMarks())));
  again.ProjectShow(0, false);
  EXPECT_EQ(again.Viewer()->Speed(), 0.75);
  EXPECT_EQ(again.Viewer()->Player()->Rate(), 0.75);
  EXPECT_EQ(Child<QLabel>(again.Viewer(), "lblSpeed")->text(), "0,75×");
  EXPECT_FALSE(Child<QLabel>(again.Viewer(), "lblSpeed")->isHidden());
}

// The viewer's and the panel's settings files are the program's own: a link in their place (to
// the user's notes, which happen to read as settings) is neither read nor written through, and
// a pipe holds neither the start of the presentation nor its end.
TEST_F(Presentation, TheWindowsSettingsFilesAreReadAndWrittenOnlyWhereTheyAreFilesOfTheirOwn) {
  const QString folder = FConfig.filePath("ovrimo-dezire");
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString notes = FDir.filePath("notes.txt");
  const QByteArray text = "[Reproducao]\nVelocidade=2\n";
  WriteBytes(notes, text);
  const QString viewerIni = folder + "/ViewerPos.ini", panelIni = folder + "/AcompanhaPos.ini";
  ASSERT_TRUE(QFile::link(notes, viewerIni));
  ASSERT_EQ(mkfifo(QFile::encodeName(panelIni).constData(), 0600), 0);
  const TPipeRescue rescue(panelIni, std::chrono::seconds(10));
  ASSERT_TRUE(Opened(manager, Project("P", ThreeMarks())));
  manager.ProjectShow(0, true);
  ASSERT_TRUE(WaitPlaying());
  TfrmViewer* viewer = ActiveViewer();
  ASSERT_NE(viewer, nullptr);
  EXPECT_EQ(viewer->Speed(), 1); // as with no file
  QTest::keyClick(viewer, Qt::Key_BracketRight);
  EXPECT_EQ(viewer->Speed(), 1.25);
  manager.FormClose();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(rescue.Rescued()) << "the windows waited on the pipe";
  EXPECT_EQ(ReadBytes(notes), text);
  EXPECT_TRUE(QFileInfo(viewerIni).isSymLink());
  struct stat st {};
  ASSERT_EQ(lstat(QFile::encodeName(panelIni).constData(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// B and V step through the media's audio and subtitle tracks (subtitles off after the last),
// the menu lists them with the one in use checked and a subtitle file beside the media among
// them, a file of the user's is added through the file dialog, and what was chosen comes back
// at the project's next opening.
TEST_F(Presentation, AudioAndSubtitleTracksAreChosenAndComeBackAtTheNextOpening) {
  TScopedEnvironment env;
  env.Set("XDG_STATE_HOME", FDir.filePath("state").toUtf8());
  const QString made = MakeTrackMedia(FDir.path(), "T.mp4");
  if (made.isEmpty()) GTEST_SKIP() << "ffmpeg is not installed (scripts/deps.sh installs it)";
  QFile srt(FDir.filePath("T.srt"));
  ASSERT_TRUE(srt.open(QIODevice::WriteOnly));
  srt.write("1\n00:00:00,500 --> 00:00:11,000\nAo lado\n");
  srt.close();
  TProjectSpec spec;
  spec.marks = {{"A", 0, 29000}};
  spec.groups = {{"G", true, {"A"}}};
  const QString project = Project("T", spec);
  ASSERT_TRUE(Opened(manager, project));
  manager.ProjectShow(0, true);
  ASSERT_TRUE(WaitPlaying());
  // The media's track and the file beside it.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return Player()->AudioTracks().size() == 2 && Player()->SubtitleTracks().size() == 2; },
      kWait));
  TfrmViewer* viewer = ActiveViewer();
  ASSERT_NE(viewer, nullptr);
  auto* feedback = Child<QLabel>(viewer, "lblFeedback");
  const auto audio = Player()->AudioTracks();
  const auto subtitles = Player()->SubtitleTracks();

  // The track a key chose, as its trace line says; libvlc's player has it once the switch is
  // done (while it switches, it may report no track at all).
  const auto chosen = [&](const QString& aKind, qsizetype aLines) {
    const QStringList lines = LogLines(aKind);
    EXPECT_EQ(lines.size(), aLines);
    const QString line = lines.value(aLines - 1);
    const qsizetype at = line.indexOf(QStringLiteral("track=")) + 6;
    return line.mid(at, line.indexOf(' ', at) - at).toInt();
  };
  // B: the other audio track, then back to the first.
  const int firstAudio = Player()->AudioTrack();
  ASSERT_GE(firstAudio, 0);
  QTest::keyClick(viewer, Qt::Key_B);
  const int secondAudio = chosen("audio", 1);
  EXPECT_NE(secondAudio, firstAudio);
  EXPECT_TRUE(QTest::qWaitFor([&] { return Player()->AudioTrack() == secondAudio; }, kWait));
  // Named by its language in the interface's, not by libvlc ("Track 2 - [English]").
  EXPECT_EQ(feedback->text(), "Áudio: Inglês");
  QTest::keyClick(viewer, Qt::Key_B);
  EXPECT_EQ(chosen("audio", 2), firstAudio);
  EXPECT_TRUE(QTest::qWaitFor([&] { return Player()->AudioTrack() == firstAudio; }, kWait));

  // V: through every subtitle track and "off", back where it started.
  const int firstSubtitles = Player()->SubtitleTrack();
  QList<int> seen;
  for (int i = 0; i < 3; ++i) {
    const int before = Player()->SubtitleTrack();
    QTest::keyClick(viewer, Qt::Key_V);
    const int track = chosen("subtitles", i + 1);
    EXPECT_NE(track, before);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Player()->SubtitleTrack() == track; }, kWait));
    seen << track;
    if (track < 0) {
      EXPECT_EQ(feedback->text(), "Legendas: desligadas");
    }
  }
  EXPECT_EQ(seen.last(), firstSubtitles);
  EXPECT_EQ(seen.count(-1), 1);

  // The menus: the audio tracks, the subtitle tracks after "off", the one in use checked; a
  // line chooses its track.
  auto* audioMenu = Child<QMenu>(viewer, "mnuAudioTracks");
  auto* subtitleMenu = Child<QMenu>(viewer, "mnuSubtitleTracks");
  EXPECT_TRUE(Child<QMenu>(viewer, "mnuViewer")->actions().contains(audioMenu->menuAction()));
  audioMenu->popup(viewer->mapToGlobal(QPoint(10, 10)));
  ASSERT_TRUE(QTest::qWaitFor([&] { return audioMenu->isVisible(); }, kWait));
  ASSERT_EQ(audioMenu->actions().size(), 2);
  EXPECT_TRUE(audioMenu->actions().at(0)->isChecked());
  EXPECT_EQ(audioMenu->actions().at(0)->text(), "Português (Narração)");
  EXPECT_EQ(audioMenu->actions().at(1)->text(), "Inglês");
  audioMenu->actions().at(1)->trigger();
  audioMenu->hide();
  EXPECT_TRUE(QTest::qWaitFor([&] { return Player()->AudioTrack() == secondAudio; }, kWait));
  subtitleMenu->popup(viewer->mapToGlobal(QPoint(10, 10)));
  ASSERT_TRUE(QTest::qWaitFor([&] { return subtitleMenu->isVisible(); }, kWait));
  ASSERT_EQ(subtitleMenu->actions().size(), 3);
  EXPECT_EQ(subtitleMenu->actions().at(0)->text(), "Desligadas");
  subtitleMenu->actions().at(0)->trigger();
  subtitleMenu->hide();
  EXPECT_TRUE(QTest::qWaitFor([&] { return Player()->SubtitleTrack() == -1; }, kWait));
  EXPECT_EQ(subtitles.size(), 2);

  // A file of the user's, through the file dialog: listed and in use.
  const QString mine = FDir.filePath("minhas.srt");
  QFile file(mine);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("1\n00:00:00,500 --> 00:00:11,000\nMinhas\n");
  file.close();
  viewer->findChild<QAction*>("actSubtitleFile")->trigger();
  QFileDialog* dialog = nullptr;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return (dialog = viewer->findChild<QFileDialog*>("dlgSubtitleFile")) != nullptr; },
      kWait));
  dialog->selectFile(mine);
  QMetaObject::invokeMethod(dialog, "accept");
  ASSERT_TRUE(QTest::qWaitFor([&] { return Player()->SubtitleTracks().size() == 3; }, kWait));
  const int mineTrack = Player()->SubtitleTracks().last().FId;
  EXPECT_TRUE(QTest::qWaitFor([&] { return Player()->SubtitleTrack() == mineTrack; }, kWait));
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        return LogLines("subtitles")
                   .filter(QRegularExpression(
                       "^subtitles file=\\S+ track=" + QString::number(mineTrack) + "$"))
                   .size() == 1;
      },
      kWait))
      << FTrace.Text();

  // The next opening: the second audio track and the file, added again and in use.
  manager.FormClose();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  FTrace.Clear(); // the waits below look at this opening's lines only
  {
    TfrmManager again;
    ASSERT_TRUE(Opened(again, project));
    again.ProjectShow(0, true);
    TPasLibVlcPlayer* player = again.Viewer()->Player();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !FTrace.Lines("tracks restored").isEmpty(); }, kWait))
        << FTrace.Text();
    EXPECT_TRUE(QTest::qWaitFor([&] { return player->AudioTrack() == secondAudio; }, kWait));
    ASSERT_TRUE(QTest::qWaitFor([&] { return player->SubtitleTracks().size() == 3; }, kWait));
    const int again3 = player->SubtitleTracks().last().FId;
    EXPECT_TRUE(QTest::qWaitFor([&] { return player->SubtitleTrack() == again3; }, kWait))
        << FTrace.Text();
    // Off this time (V after the last track).
    again.Viewer()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(again.Viewer()));
    QTest::keyClick(again.Viewer(), Qt::Key_V);
    ASSERT_TRUE(QTest::qWaitFor([&] { return player->SubtitleTrack() == -1; }, kWait));
    again.FormClose();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // And the one after: no subtitles, the file no longer added.
  FTrace.Clear();
  TfrmManager third;
  ASSERT_TRUE(Opened(third, project));
  third.ProjectShow(0, true);
  TPasLibVlcPlayer* player = third.Viewer()->Player();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !FTrace.Lines("tracks restored").isEmpty(); }, kWait))
      << FTrace.Text();
  EXPECT_TRUE(QTest::qWaitFor([&] { return player->SubtitleTrack() == -1; }, kWait))
      << FTrace.Text();
  EXPECT_EQ(player->SubtitleTracks().size(), 2);
  EXPECT_EQ(player->AudioTrack(), secondAudio);
  EXPECT_TRUE(FMessages.isEmpty()) << FMessages.join('\n').toStdString();
}

// ---- Saving the picture ----------------------------------------------------------------------

// S saves the picture shown into the user's pictures folder (XDG_PICTURES_DIR) as a PNG named
// after the project, the mark and the time, never over a file that is there; it says where,
// over the video and in the log.
TEST_F(Presentation, SSavesThePictureShownIntoThePicturesFolder) {
  const QString pictures = FDir.filePath("Minhas imagens");
  WriteBytes(FConfig.filePath("user-dirs.dirs"),
             "XDG_PICTURES_DIR=\"" + pictures.toUtf8() + "\"\n");
  TProjectSpec spec;
  spec.marks = {{"A", 1000, 2000}, {"B", 3000, 9500}};
  spec.groups = {{"G", true, {"A", "B"}}};
  ASSERT_TRUE(Opened(manager, Project("P", spec)));
  manager.ProjectShow(0, true);
  ASSERT_TRUE(WaitPlaying());
  TfrmViewer* viewer = manager.Viewer();
  // Paused in mark B, once the seek there has been carried out: playing on from it. (A pause
  // on the heels of a seek leaves libvlc 3's video output without pictures to take until the
  // next seek or play.)
  QSignalSpy times(Player(), &TPasLibVlcPlayer::OnMediaPlayerTimeChanged);
  Player()->SetVideoPosInMs(3200);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return !times.isEmpty() && times.last().at(0).toLongLong() >= 3400; }, kWait));
  Click(viewer, "jvImgPause");
  auto* feedback = Child<QLabel>(viewer, "lblFeedback");

  QTest::keyClick(viewer, Qt::Key_S);
  const QStringList first = QDir(pictures).entryList(QDir::Files);
  ASSERT_EQ(first.size(), 1) << feedback->text().toStdString();
  static const QRegularExpression named("^P@Set - B - 00h00m0[3-9]s\\.png$");
  EXPECT_TRUE(named.match(first[0]).hasMatch()) << first[0].toStdString();
  QTest::keyClick(viewer, Qt::Key_S);
  const QString base = first[0].chopped(4);
  const QStringList saved = {QDir(pictures).filePath(first[0]),
                             QDir(pictures).filePath(base + " (2).png")};
  QStringList listed = QDir(pictures).entryList(QDir::Files);
  listed.sort();
  QStringList expected{first[0], base + " (2).png"};
  expected.sort();
  EXPECT_EQ(listed, expected);
  for (const QString& path : saved) {
    SCOPED_TRACE(path.toStdString());
    const QImage picture(path, "PNG");
    EXPECT_EQ(picture.size(), QSize(128, 96)); // the video's own size
  }
  EXPECT_EQ(feedback->text(), "Imagem salva em " + saved[1]);
  EXPECT_TRUE(feedback->isVisible());
  EXPECT_EQ(LogLines("snapshot"), QStringList({"snapshot file=\"" + saved[0] + "\"",
                                               "snapshot file=\"" + saved[1] + "\""}));
  EXPECT_TRUE(FMessages.isEmpty()) << FMessages.join('|').toStdString();
}

// Without a picture to take, or a folder to put it in, nothing is saved and the viewer says so:
// the stand-in animation of media without video, a video surface libvlc has no picture for (the
// same media shown as video), and a pictures folder that cannot be made. No empty file is left.
TEST_F(Presentation, APictureThatCannotBeSavedIsSaidSoAndLeavesNothing) {
  const QString pictures = FDir.filePath("Imagens");
  TProjectSpec spec;
  spec.ext = "mp3";
  spec.marks = {{"A", 0, 2500}};
  spec.groups = {{"G", true, {"A"}}};
  ASSERT_TRUE(Opened(manager, Project("Som", spec, "audio.mp3")));
  manager.ProjectShow(0, true);
  ASSERT_TRUE(WaitPlaying());
  TfrmViewer* viewer = manager.Viewer();
  Click(viewer, "jvImgPause");
  auto* feedback = Child<QLabel>(viewer, "lblFeedback");
  const QString notSaved = "Não foi possível salvar a imagem.";

  const struct {
    const char* FWhat;
    bool FVideo;
    QByteArray FFolder;
    QString FText;
  } cases[] = {
      {"stand-in", false, pictures.toUtf8(), notSaved + "\nA mídia não tem imagem."},
      {"no picture", true, pictures.toUtf8(), notSaved},
      {"no folder", true, FDir.filePath("Som.mp3/Imagens").toUtf8(),
       notSaved + "\nA pasta de imagens não pôde ser criada:\n" + FDir.filePath("Som.mp3/Imagens")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.FWhat);
    WriteBytes(FConfig.filePath("user-dirs.dirs"), "XDG_PICTURES_DIR=\"" + c.FFolder + "\"\n");
    viewer->SetPlayerVisible(c.FVideo);
    FTrace.Clear();
    EXPECT_EQ(viewer->SaveSnapshot(), "");
    EXPECT_EQ(feedback->text(), c.FText);
    EXPECT_TRUE(feedback->isVisible());
    ASSERT_EQ(LogLines("snapshot").size(), 1);
    EXPECT_TRUE(LogLines("snapshot")[0].startsWith("snapshot failed file=\""));
    EXPECT_TRUE(QDir(pictures).entryList(QDir::Files).isEmpty());
  }
  // The menu's line does the same as the key.
  auto* menu = Child<QMenu>(viewer, "mnuViewer");
  const QList<QAction*> actions = menu->actions();
  const auto line = std::find_if(actions.begin(), actions.end(), [](const QAction* aAction) {
    return aAction->text() == "Salvar a imagem";
  });
  ASSERT_NE(line, actions.end());
  EXPECT_EQ((*line)->shortcut(), QKeySequence(Qt::Key_S));
  feedback->hide();
  (*line)->trigger();
  EXPECT_TRUE(feedback->text().startsWith(notSaved));
}

// Mark links that lead back into a project already open are refused (a cycle would stack
// projects and working copies without end), and no more than eight projects stack up.
TEST_F(Presentation, MarkLinksNeverReopenAProjectOnTheStackAndStackAtMostEight) {
  TProjectSpec home = ThreeMarks();
  home.notes = {{"Vai", 1000, 1500, {{"Volta", "Other@Set.mmrk", "B", "MARK", true}}}};
  TProjectSpec other = ThreeMarks();
  other.notes = {{"Volta", 3100, 3500, {{"Vai", "Home@Set.mmrk", "A", "MARK", true}}}};
  const QString homePath = Project("Home", home);
  Project("Other", other);
  ASSERT_TRUE(Opened(manager, homePath));
  manager.ProjectShow(0, true);
  ASSERT_TRUE(WaitPlaying());
  // Home's note opens Other; Other's note would open Home again: refused, and said.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !FMessages.isEmpty(); }, kWait));
  EXPECT_EQ(manager.iProjectCount(), 2);
  EXPECT_TRUE(FMessages[0].contains("Home@Set.mmrk")) << FMessages[0].toStdString();
  EXPECT_EQ(QDir(FDir.path()).entryList({"Home@Set.mmrk.jv*"}, QDir::Files).size(), 1);

  // Eight projects at most, the first one included.
  FMessages.clear();
  for (int i = manager.iProjectCount(); i < TfrmManager::MaxLinkedProjects + 1; ++i)
    Opened(manager, Project(QString("P%1").arg(i), ThreeMarks()), "A");
  EXPECT_EQ(manager.iProjectCount(), TfrmManager::MaxLinkedProjects);
  EXPECT_EQ(FMessages.size(), 1);
}

// A mark link that the stack refuses (its project open already, eight projects stacked) or
// whose project cannot be opened is traced for what it came to, with the reason, and said once.
TEST_F(Presentation, AMarkLinkRefusedOrFailedIsTracedSoWithTheReason) {
  const QString broken = FDir.filePath("Quebrado@Set.mmrk");
  const QByteArray whole = ProjectBytes("Quebrado", ThreeMarks());
  WriteBytes(broken, whole.left(whole.indexOf('\n') + 1) + QByteArray(300, '\x01'));
  QFile::copy(Media("clip10.mp4"), FDir.filePath("Quebrado.mp4"));
  TProjectSpec home = ThreeMarks();
  home.notes = {{"Nota",
                 1000,
                 1500,
                 {{"Volta", "Home@Set.mmrk", "A", "MARK", false},
                  {"Quebrado", "Quebrado@Set.mmrk", "A", "MARK", false},
                  {"Nono", "P8@Set.mmrk", "A", "MARK", false}}}};
  const QString homePath = Project("Home", home);
  const QString ninth = Project("P8", ThreeMarks());
  ASSERT_TRUE(Opened(manager, homePath));
  manager.ProjectShow(0, false);
  manager.Links()->ShowNote(0);
  ASSERT_EQ(Panel()->LinkGrid().RowCount(), 5);

  // Each link's outcome comes from the event loop, the one after the one before: its message
  // and its trace.
  const auto follow = [&](int aLink, qsizetype aTold) {
    manager.Links()->FollowListed(aLink);
    return QTest::qWaitFor(
        [&] { return FMessages.size() >= aTold && LogLines("link").size() >= aTold; }, kWait);
  };
  const QString open = "O projeto \"Home@Set.mmrk\" já está aberto: um link não o abre de novo.";
  ASSERT_TRUE(follow(0, 1)) << FTrace.Text();
  ASSERT_TRUE(follow(1, 2)) << FTrace.Text();
  ASSERT_EQ(manager.iProjectCount(), 1);
  for (int i = 1; i < TfrmManager::MaxLinkedProjects; ++i)
    ASSERT_TRUE(Opened(manager, Project(QString("P%1").arg(i), ThreeMarks()), "A"));
  ASSERT_EQ(manager.iProjectCount(), TfrmManager::MaxLinkedProjects);
  ASSERT_TRUE(follow(2, 3)) << FTrace.Text();
  EXPECT_EQ(manager.iProjectCount(), TfrmManager::MaxLinkedProjects);

  const QString limit = "Já há 8 projetos abertos por links: feche algum para abrir outro.";
  ASSERT_EQ(FMessages.size(), 3) << FMessages.join('\n').toStdString();
  EXPECT_EQ(FMessages[0], open);
  EXPECT_TRUE(FMessages[1].startsWith("O projeto está danificado")) << FMessages[1].toStdString();
  EXPECT_EQ(FMessages[2], limit);
  const QStringList links = LogLines("link");
  ASSERT_EQ(links.size(), 3) << FTrace.Text();
  EXPECT_EQ(links[0], "link kind=mark result=refused target=\"" + homePath + "\" reason=\"" +
                          QString(open).replace('"', "\\\"") + "\"");
  EXPECT_TRUE(links[1].startsWith("link kind=mark result=failed target=\"" + broken +
                                  "\" reason=\"O projeto está danificado"))
      << links[1].toStdString();
  EXPECT_EQ(links[2],
            "link kind=mark result=refused target=\"" + ninth + "\" reason=\"" + limit + "\"");
}

// A play-list entry that names no mark is passed over: the first entry that names one plays.
TEST_F(Presentation, AnEntryNamingNoMarkIsPassedOver) {
  TProjectSpec spec = ThreeMarks();
  spec.groups = {{"G", true, {"Abertur", "B", "C"}}};
  ASSERT_TRUE(Opened(manager, Project("P", spec)));
  manager.ProjectShow(0, true);
  ASSERT_TRUE(WaitPlaying());
  EXPECT_EQ(Panel()->MarkName(), "B");
  EXPECT_EQ(Info()->iPlayingIndex(), 1);
  EXPECT_EQ(LogLines("mark").value(0).section(' ', 0, 1), "mark index=1");
  ASSERT_TRUE(QTest::qWaitFor([&] { return Player()->GetVideoPosInMs() >= 3000; }, kWait));
}

// ---- The panel's double click, Page Up / Page Down ------------------------------------------

TEST_F(Presentation, PlayingAnEntryMakesItCurrentAndSeeksToIt) {
  ASSERT_TRUE(Opened(manager, Project("P", ThreeMarks())));
  manager.ProjectShow(0, true);
  ASSERT_TRUE(WaitPlaying());
  EXPECT_EQ(Panel()->MarkGrid().Row(), 1);

  emit Panel()->MarkRowActivated(2);
  EXPECT_EQ(Panel()->MarkName(), "B");
  EXPECT_EQ(Panel()->MarkGrid().Row(), 2);
  EXPECT_EQ(Info()->iPlayingIndex(), 1);
  ASSERT_TRUE(QTest::qWaitFor([&] { return Player()->GetVideoPosInMs() >= 3000; }, kWait));

  // Row 1: back to the first mark, from its start. Paused there at once (nothing has run in
  // between): A lasts a second, and the walk would go on to B by itself while the keys below
  // wait for the viewer to become the active window.
  emit Panel()->MarkRowActivated(1);
  EXPECT_EQ(Panel()->MarkName(), "A");
  EXPECT_EQ(Panel()->MarkGrid().Row(), 1);
  EXPECT_EQ(Info()->iPlayingIndex(), 0);
  Player()->Pause();
  ASSERT_FALSE(Player()->IsPlay());
  ASSERT_TRUE(QTest::qWaitFor([&] { return Player()->GetVideoPosInMs() < 2000; }, kWait));

  // Page Down and Page Up walk the play list from the entry being played (Page Down plays on
  // from the entry it goes to). The keys are the viewer's window's own: it must be active.
  TfrmViewer* viewer = ActiveViewer();
  ASSERT_TRUE(viewer);
  ASSERT_EQ(Info()->iPlayingIndex(), 0) << FTrace.Text();
  QTest::keyClick(viewer, Qt::Key_PageDown);
  EXPECT_EQ(Info()->iPlayingIndex(), 1) << FTrace.Text();
  EXPECT_TRUE(Player()->IsPlay());
  QTest::keyClick(viewer, Qt::Key_PageDown);
  QTest::keyClick(viewer, Qt::Key_PageDown); // past the last: nothing
  EXPECT_EQ(Info()->iPlayingIndex(), 2) << FTrace.Text();
  QTest::keyClick(viewer, Qt::Key_PageUp);
  EXPECT_EQ(Info()->iPlayingIndex(), 1) << FTrace.Text();
  EXPECT_EQ(Panel()->MarkName(), "B");
}

// After an automatic jump, Page Down goes on from the mark the walk jumped to.
TEST_F(Presentation, PageDownAfterAnAutomaticJumpGoesToTheNextMark) {
  ASSERT_TRUE(Opened(manager, Project("P", ThreeMarks())));
  manager.ProjectShow(0, true);
  ASSERT_TRUE(WaitPlaying());
  ASSERT_TRUE(QTest::qWaitFor([&] { return Info()->iPlayingIndex() == 1; }, kWait));
  EXPECT_EQ(Panel()->MarkName(), "B");
  EXPECT_EQ(Panel()->MarkGrid().Row(), 2);
  // The key is the active viewer's.
  TfrmViewer* viewer = ActiveViewer();
  ASSERT_NE(viewer, nullptr);
  QTest::keyClick(viewer, Qt::Key_PageDown);
  EXPECT_EQ(Info()->iPlayingIndex(), 2);
  EXPECT_EQ(Panel()->MarkName(), "C");
  ASSERT_TRUE(QTest::qWaitFor([&] { return Player()->GetVideoPosInMs() >= 5000; }, kWait));
}

// ---- Navigation between the open projects -------------------------------------------------

TEST_F(Presentation, TheNavigationButtonsMoveBetweenTwoEntries) {
  ASSERT_TRUE(Opened(manager, Project("One", ThreeMarks())));
  manager.ProjectShow(0, true);
  ASSERT_TRUE(WaitPlaying());
  // Pushed on top as a mark jump pushes: the entry below no longer counts as playing.
  Info(0)->SetiPlaying(false);
  ASSERT_TRUE(Opened(manager, Project("Two", ThreeMarks())));
  manager.ProjectShow(1, true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return Info(1)->iLastPoint() > 0; }, kWait));
  TfrmViewer* viewer = manager.Viewer();

  struct TStep {
    const char* FButton;
    int FIndex;
  };
  const TStep steps[] = {{"jvImgFirst", 0}, {"jvImgNext", 1},  {"jvImgNext", 1},
                         {"jvImgPrior", 0}, {"jvImgPrior", 0}, {"jvImgLast", 1}};
  for (const TStep& step : steps) {
    const int from = manager.iProjectIndex();
    Click(viewer, step.FButton);
    EXPECT_EQ(manager.iProjectIndex(), step.FIndex) << step.FButton;
    EXPECT_TRUE(Info(step.FIndex)->iPlaying());
    if (from != step.FIndex) {
      EXPECT_FALSE(Info(from)->iPlaying());
    }
    EXPECT_EQ(Panel()->MarkGrid().Cells(0, 1), "A");
  }
  EXPECT_EQ(LogLines("show").size(), 2 + 6);
  EXPECT_EQ(manager.iProjectCount(), 2);

  // Shown again, an entry returns to its last point less 250 ms.
  ASSERT_TRUE(WaitPlaying());
  Player()->SetVideoPosInMs(4000);
  ASSERT_TRUE(QTest::qWaitFor([&] { return Info()->iLastPoint() >= 4000; }, kWait));
  Player()->Pause();
  const int last = Info()->iLastPoint();
  Click(viewer, "jvImgLast");
  EXPECT_EQ(Info()->iLastPoint(), last - 250);
}

// ---- Reports, play and pause ----------------------------------------------------------------

TEST_F(Presentation, TheEndOfTheWalkOfTheOnlyEntryClosesThePresentation) {
  ASSERT_TRUE(Opened(manager, Project("P", ThreeMarks())));
  const QString copy = manager.iMarkProject()->iNameOpened();
  QSignalSpy closed(&manager, &TfrmManager::Closed);
  manager.ProjectShow(0, true);
  ASSERT_TRUE(WaitPlaying());
  // A stop while the entry still plays (a new media, say) changes nothing.
  QSignalSpy stopped(Player(), &TPasLibVlcPlayer::OnMediaPlayerStopped);
  Player()->Stop();
  ASSERT_TRUE(stopped.wait(kWait));
  ASSERT_TRUE(RunQueued()); // what the stop report set going
  EXPECT_EQ(closed.size(), 0);
  // With no media under way, Play starts the play list again from its first mark: sought at
  // once (not reached by playing the media from its start), and announced anew (the panel
  // still shows A from before the stop).
  const qsizetype marks = LogLines("mark").size();
  QSignalSpy seeks(Player(), &TPasLibVlcPlayer::OnMediaPlayerSeeked);
  Click(manager.Viewer(), "jvImgPlay");
  ASSERT_FALSE(seeks.isEmpty());
  EXPECT_GE(seeks.first().at(0).toLongLong(), 1000);
  EXPECT_LT(seeks.first().at(0).toLongLong(), 2000);
  ASSERT_TRUE(WaitPlaying());
  ASSERT_TRUE(QTest::qWaitFor([&] { return LogLines("mark").size() > marks; }, kWait))
      << FTrace.Text();
  EXPECT_TRUE(LogLines("mark").value(marks).startsWith("mark index=0 ")) << FTrace.Text();
  EXPECT_EQ(Panel()->MarkName(), "A");
  EXPECT_EQ(Info()->iPlayingIndex(), 0);
  // The video covers the stand-in: its animation stays still.
  EXPECT_FALSE(manager.Viewer()->isAnimationRunning());

  // Into the last mark, near its end: the walk ends there and the presentation closes.
  Player()->SetVideoPosInMs(5700);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !closed.isEmpty(); }, kWait));
  EXPECT_EQ(LogLines("pop"), QStringList{"pop id=0"});
  EXPECT_FALSE(QFile::exists(copy));
  EXPECT_EQ(manager.Viewer(), nullptr);
}

// Play and Pause do what they say, and nothing in the state they would bring; a click on the
// picture (the video, or the stand-in animation of media without it) pauses or resumes once
// the double-click time has gone by without a second click. The stand-in's animation runs
// only while it is seen and the media plays.
TEST_F(Presentation, ThePlayAndPauseTable) {
  // One long mark: the clicks on the picture wait out the double-click time as it plays.
  TProjectSpec spec;
  spec.marks = {{"A", 1000, 9500}};
  spec.groups = {{"G", true, {"A"}}};
  ASSERT_TRUE(Opened(manager, Project("P", spec)));
  manager.ProjectShow(0, true);
  ASSERT_TRUE(WaitPlaying());
  TfrmViewer* viewer = manager.Viewer();
  EXPECT_FALSE(viewer->isAnimationRunning());
  viewer->SetPlayerVisible(false);
  EXPECT_TRUE(viewer->isAnimationRunning());

  Click(viewer, "jvImgPlay"); // playing: nothing
  EXPECT_TRUE(Player()->IsPlay());
  Click(viewer, "jvImgPause");
  EXPECT_EQ(Player()->State(), TState::Paused);
  EXPECT_FALSE(viewer->isAnimationRunning());
  Click(viewer, "jvImgPause"); // paused: nothing
  EXPECT_EQ(Player()->State(), TState::Paused);
  Click(viewer, "jvImgPlay");
  EXPECT_TRUE(Player()->IsPlay());
  EXPECT_TRUE(viewer->isAnimationRunning());
  viewer->SetPlayerVisible(true);
  EXPECT_FALSE(viewer->isAnimationRunning());

  QWidget* video = manager.Viewer()->VideoSurface();
  ASSERT_NE(video, nullptr);
  QLabel* standIn = Child<QLabel>(viewer, "jvGifAnim1");
  const struct {
    const char* FWhat;
    QWidget* FPicture;
  } clicks[] = {{"video", video}, {"video", video}, {"stand-in", standIn}, {"stand-in", standIn}};
  for (const auto& click : clicks) {
    SCOPED_TRACE(click.FWhat);
    viewer->SetPlayerVisible(click.FPicture == video);
    const bool playing = Player()->IsPlay();
    QTest::mouseClick(click.FPicture, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Player()->IsPlay() != playing; }, kWait));
    EXPECT_EQ(Player()->State(), playing ? TState::Paused : TState::Playing);
    EXPECT_EQ(viewer->isAnimationRunning(), !playing && click.FPicture == standIn);
  }
}

// The keyboard's media keys act on the lesson from the viewer and from the panel alike (a
// desktop that does not take them leaves them to the window in front): play and play/pause
// toggle as Space does (a keyboard's one play/pause key arrives as play), pause only pauses,
// next and previous walk the play list as Page Down and Page Up, and stop stops the media, after
// which play starts the play list from its first mark.
TEST_F(Presentation, TheMediaKeysActOnTheLessonFromTheViewerAndThePanel) {
  TProjectSpec spec;
  spec.marks = {{"A", 1000, 4000}, {"B", 5000, 8000}, {"C", 8500, 9500}};
  spec.groups = {{"G", true, {"A", "B", "C"}}};
  ASSERT_TRUE(Opened(manager, Project("P", spec)));
  manager.ProjectShow(0, true);
  ASSERT_TRUE(WaitPlaying());
  const auto paused = [&] { return Player()->State() == TState::Paused; };
  const auto playing = [&] { return Player()->IsPlay(); };
  const struct {
    Qt::Key FKey;
    std::function<bool()> FThen;
    const char* FSays;
  } steps[] = {
      {Qt::Key_MediaPause, paused, "pause: paused"},
      {Qt::Key_MediaPause, paused, "pause again: still paused"},
      {Qt::Key_MediaPlay, playing, "play: playing"},
      {Qt::Key_MediaPlay, paused, "play again: paused"},
      {Qt::Key_MediaTogglePlayPause, playing, "play/pause: playing"},
      {Qt::Key_MediaTogglePlayPause, paused, "play/pause again: paused"},
      {Qt::Key_MediaNext, [&] { return Info()->iPlayingIndex() == 1; }, "next: B"},
      {Qt::Key_MediaNext, [&] { return Info()->iPlayingIndex() == 2; }, "next: C"},
      {Qt::Key_MediaPrevious, [&] { return Info()->iPlayingIndex() == 1; }, "previous: B"},
      {Qt::Key_MediaStop, [&] { return !Player()->HasMedia(); }, "stop"},
      {Qt::Key_MediaPlay,
       [&] { return playing() && Info()->iPlayingIndex() == 0 && Panel()->MarkName() == "A"; },
       "play after stop: the first mark"},
  };
  for (QWidget* window :
       {static_cast<QWidget*>(manager.Viewer()), static_cast<QWidget*>(Panel())}) {
    SCOPED_TRACE(window->objectName().toStdString());
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    emit Panel()->MarkRowActivated(1);
    ASSERT_TRUE(WaitPlaying());
    for (const auto& step : steps) {
      SCOPED_TRACE(step.FSays);
      TypeKey(window, step.FKey);
      EXPECT_TRUE(QTest::qWaitFor(step.FThen, kWait)) << FTrace.Text();
      // Each step is done before the next key: a pause still to come would undo a play.
      ASSERT_TRUE(RunQueued());
      EXPECT_TRUE(step.FThen()) << FTrace.Text();
    }
  }
}

// ---- Closing the viewer ---------------------------------------------------------------------

TEST_F(Presentation, ClosingTheViewerWhilePlayingWritesItsPlaceAndClosesEverything) {
  ASSERT_TRUE(Opened(manager, Project("P", ThreeMarks())));
  const QString copy = manager.iMarkProject()->iNameOpened();
  QSignalSpy closed(&manager, &TfrmManager::Closed);
  manager.ProjectShow(0, true);
  ASSERT_TRUE(WaitPlaying());
  const QPointer<TfrmViewer> viewer = manager.Viewer();
  Child<QSlider>(viewer, "trkVolume")->setValue(40);
  Click(viewer, "btnMute");
  const QString ini = viewer->IniName();

  EXPECT_TRUE(viewer->close());
  EXPECT_EQ(closed.size(), 1);
  EXPECT_FALSE(QFile::exists(copy));
  EXPECT_EQ(LogLines("closed"), QStringList{"closed"});
  const QString text = QString::fromUtf8(ReadBytes(ini));
  EXPECT_TRUE(text.contains("[Posicao]")) << text.toStdString();
  EXPECT_TRUE(text.contains("Width=")) << text.toStdString();
  EXPECT_TRUE(text.contains("Volume=40")) << text.toStdString();
  EXPECT_TRUE(text.contains("Mute=1")) << text.toStdString();
  EXPECT_TRUE(FMessages.isEmpty());
  // Released once the close has been handled.
  EXPECT_NE(viewer, nullptr);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(viewer, nullptr);

  // The next viewer comes back with the sound as it was left.
  TfrmManager again;
  ASSERT_TRUE(Opened(again, Project("P", ThreeMarks())));
  again.ProjectShow(0, false);
  EXPECT_EQ(Child<QSlider>(again.Viewer(), "trkVolume")->value(), 40);
  EXPECT_TRUE(Child<QToolButton>(again.Viewer(), "btnMute")->isChecked());
  EXPECT_EQ(again.Viewer()->Player()->Volume(), 40);
  EXPECT_TRUE(again.Viewer()->Player()->Mute());
}

TEST_F(Presentation, AViewerWhosePlaceCannotBeWrittenSaysSoOnceAndClosesAnyway) {
  ASSERT_TRUE(Opened(manager, Project("P", ThreeMarks())));
  QSignalSpy closed(&manager, &TfrmManager::Closed);
  manager.ProjectShow(0, false);
  // A folder where the file should be: no write can replace it, whoever runs the test.
  const QString ini = manager.Viewer()->IniName();
  ASSERT_TRUE(QDir().mkpath(ini));
  EXPECT_TRUE(manager.Viewer()->close());
  EXPECT_EQ(FMessages, QStringList{"Unable to write to " + ini});
  EXPECT_EQ(closed.size(), 1);
  EXPECT_EQ(manager.Viewer(), nullptr);
}

// However the presentation ends, the panel and the viewer keep their places for the next one,
// and a main window minimised for it (the screen could not hold the three) comes back.
TEST_F(Presentation, EveryEndingWritesBothPlacesAndBringsTheMainWindowBack) {
  const struct {
    const char* how;
    std::function<void(TfrmManager&)> end;
  } endings[] = {
      {"the panel closed", [](TfrmManager& aManager) { aManager.Acompanhamento()->close(); }},
      {"the viewer closed", [](TfrmManager& aManager) { aManager.Viewer()->close(); }},
      {"the end of the walk",
       [](TfrmManager& aManager) { aManager.Viewer()->Player()->SetVideoPosInMs(5700); }},
      {"closed by its owner", [](TfrmManager& aManager) { aManager.FormClose(); }},
  };
  // A main window as large as the screen leaves no room beside it.
  QWidget main;
  main.setFixedSize(QGuiApplication::primaryScreen()->availableGeometry().size());
  main.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
  const QString project = Project("P", ThreeMarks());
  for (const auto& ending : endings) {
    SCOPED_TRACE(ending.how);
    TfrmManager presentation;
    presentation.SetMainWindow(&main);
    ASSERT_TRUE(Opened(presentation, project));
    QSignalSpy closed(&presentation, &TfrmManager::Closed);
    presentation.ProjectShow(0, true);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return presentation.Viewer()->Player()->GetVideoPosInMs() > 0; }, kWait));
    EXPECT_TRUE(main.isMinimized());
    const QString panelIni = presentation.Acompanhamento()->IniName();
    const QString viewerIni = presentation.Viewer()->IniName();
    const QPoint panelAt = presentation.Acompanhamento()->pos();
    const QPoint viewerAt = presentation.Viewer()->pos();
    QFile::remove(panelIni);
    QFile::remove(viewerIni);

    ending.end(presentation);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !closed.isEmpty(); }, kWait));
    EXPECT_FALSE(main.isMinimized());
    EXPECT_TRUE(main.isVisible());
    for (const auto& [ini, at] : {std::pair{panelIni, panelAt}, std::pair{viewerIni, viewerAt}}) {
      const QSettings place(ini, QSettings::IniFormat);
      EXPECT_EQ(place.value("Posicao/Left").toInt(), at.x()) << ini.toStdString();
      EXPECT_EQ(place.value("Posicao/Top").toInt(), at.y()) << ini.toStdString();
      EXPECT_TRUE(place.contains("Posicao/Width")) << ini.toStdString();
    }
    EXPECT_TRUE(FMessages.isEmpty()) << FMessages.join(u'|').toStdString();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// Closing the panel, the user asked for nothing about the viewer: a viewer's place that cannot
// be written goes to the error log, and the presentation ends all the same.
TEST_F(Presentation, AViewersPlaceTheEndCannotWriteGoesToTheErrorLog) {
  const TRestore<QString> log(LogFileName, FConfig.filePath("errors.log"));
  ASSERT_TRUE(Opened(manager, Project("P", ThreeMarks())));
  QSignalSpy closed(&manager, &TfrmManager::Closed);
  manager.ProjectShow(0, false);
  const QString ini = manager.Viewer()->IniName();
  ASSERT_TRUE(QDir().mkpath(ini));
  EXPECT_TRUE(Panel()->close());
  EXPECT_EQ(closed.size(), 1);
  EXPECT_TRUE(FMessages.isEmpty()) << FMessages.join(u'|').toStdString();
  const QString logged = QString::fromUtf8(ReadBytes(LogFileName));
  EXPECT_TRUE(logged.contains(ini)) << logged.toStdString();
  // The panel's own place was written by its close.
  EXPECT_TRUE(QFile::exists(FConfig.filePath("ovrimo-dezire/AcompanhaPos.ini")));
}

// ---- Languages ------------------------------------------------------------------------------

TEST_F(Presentation, TheViewerSpeaksTheLanguageChosenAndSwitchesAtOnce) {
  TLanguages::SetFolder(OD_LANGS_DIR);
  ASSERT_TRUE(Opened(manager, Project("P", ThreeMarks())));
  manager.ProjectShow(0, false);
  TfrmViewer* viewer = manager.Viewer();
  EXPECT_EQ(Child(viewer, "jvImgPlay")->toolTip(), "Reproduzir (Espaço)");
  manager.SetLanguages(1);
  QApplication::processEvents(); // the windows retranslate on the change event
  EXPECT_EQ(manager.iLanguageIndex(), 1);
  EXPECT_EQ(Child(viewer, "jvImgPlay")->toolTip(), "Play (Space)");
  EXPECT_EQ(Child(viewer, "btnMute")->toolTip(), "Mute (M)");
  EXPECT_EQ(viewer->windowTitle(), "P — Dezire - Viewer");
  // The commands of the menu and what they say over the video follow too.
  EXPECT_EQ(Child<QAction>(viewer, "actSnapshot")->text(), "Save the picture");
  EXPECT_EQ(Child<QAction>(viewer, "actMute")->text(), "Sound off");
  QTest::keyClick(viewer, Qt::Key_M);
  EXPECT_EQ(Child<QLabel>(viewer, "lblFeedback")->text(), "Sound off");
  QTest::keyClick(viewer, Qt::Key_M);
  manager.SetLanguages(7);       // not a language: the present one stays
  QApplication::processEvents(); // the windows retranslate on the change event
  EXPECT_EQ(manager.iLanguageIndex(), 1);
  EXPECT_EQ(Child(viewer, "jvImgPrior")->toolTip(), "Previous project");
  manager.SetLanguages(0);
  QApplication::processEvents(); // the windows retranslate on the change event
  EXPECT_EQ(Child(viewer, "jvImgPrior")->toolTip(), "Projeto anterior");
  TLanguages::SetFolder(QString());
}

// No text of the viewer, its tooltips and its menu's commands included, stays in Portuguese.
TEST_F(Presentation, TheViewerIsCompleteInEnglish) {
  TLanguages::SetFolder(OD_LANGS_DIR);
  ASSERT_TRUE(Opened(manager, Project("P", ThreeMarks())));
  manager.ProjectShow(0, false);
  TfrmViewer* viewer = manager.Viewer();
  const QMap<QString, QString> portuguese = VisibleTexts(viewer);
  EXPECT_TRUE(portuguese.values().contains("Tela cheia"));
  manager.SetLanguages(1);
  QApplication::processEvents();
  const auto messages = EnglishMessages(QString(OD_SOURCE_DIR) + "/translations/en-us.ts");
  // The key table's keys are written the same in every language, as the manual writes them.
  QStringList same{"00:00:00", "Volume (↑/↓)", "—"};
  for (const TViewerCommand& command : ViewerCommands())
    same << KeyName(command);
  EXPECT_EQ(QStringList(), Untranslated(portuguese, VisibleTexts(viewer), messages, same));
  manager.SetLanguages(0);
  QApplication::processEvents();
  TLanguages::SetFolder(QString());
}

// The details window plays what the user double-clicks: a group becomes the play list, a mark
// a play list of its own, each on the panel and from its first entry. Selecting shows a
// group's marks and a note's links.
TEST_F(Presentation, TheDetailsWindowPlaysAGroupOrAMarkAndShowsWhatASelectionHolds) {
  TProjectSpec spec = ThreeMarks();
  spec.groups << TGroupSpec{"Curto", false, {"C", "A"}};
  spec.notes = {{"Nota", 2000, 3000, {{"Site", "https://example.org/", "", "URL", false}}}};
  const QString path = Project("P", spec);
  ASSERT_TRUE(Opened(manager, path));
  manager.ProjectShow(0, true);
  ASSERT_TRUE(WaitPlaying());
  TfrmAuxProject* aux = manager.AuxProject();
  EXPECT_EQ(aux->ProjectFileName(), "P@Set.mmrk");
  EXPECT_EQ(aux->ProjectFolder(), QFileInfo(path).absolutePath());
  aux->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(aux));

  DoubleClickRow(aux->GroupGrid(), 2);
  EXPECT_EQ(Column(aux->GroupItemGrid(), 0), QStringList({"C", "A", ""}));
  EXPECT_EQ(Info()->iPlayList(), QStringList({"C", "A"}));
  EXPECT_EQ(Info()->iPlayerWhat(), pwGrupo);
  EXPECT_EQ(Column(Panel()->MarkGrid(), 0), QStringList({"C", "A", ""}));
  EXPECT_EQ(Panel()->MarkName(), "C");
  EXPECT_EQ(Child<TMediaTrackBar>(manager.Viewer(), "advTrckBrMediaTrack")->Spans().size(), 2);
  ASSERT_TRUE(QTest::qWaitFor([&] { return Player()->GetVideoPosInMs() >= 5000; }, kWait));

  // A mark of the group's list, then one of all the marks.
  DoubleClickRow(aux->GroupItemGrid(), 2);
  EXPECT_EQ(Info()->iPlayList(), QStringList({"A"}));
  EXPECT_EQ(Info()->iPlayerWhat(), pwTrecho);
  DoubleClickRow(aux->MarkGrid(), 2);
  EXPECT_EQ(Info()->iPlayList(), QStringList({"B"}));
  EXPECT_EQ(Column(Panel()->MarkGrid(), 0), QStringList({"B", ""}));
  EXPECT_EQ(Panel()->MarkName(), "B");
  EXPECT_EQ(Child<TMediaTrackBar>(manager.Viewer(), "advTrckBrMediaTrack")->Spans().size(), 1);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return Player()->GetVideoPosInMs() >= 3000 && Player()->GetVideoPosInMs() < 4500; },
      kWait));

  DoubleClickRow(aux->PointNoteGrid(), 1);
  EXPECT_EQ(Column(aux->LinkGrid(), 3), QStringList({"Site", ""}));
  EXPECT_EQ(Column(aux->LinkGrid(), 5), QStringList({"https://example.org/", ""}));
  EXPECT_TRUE(FMessages.isEmpty()) << FMessages.join('\n').toStdString();
}

// ---- The track bar --------------------------------------------------------------------------

// A click seeks; dragging seeks as it goes, at most once an interval of the bar's clock (the
// test's own here), and the last place of an interval is sought once it is over; the release
// seeks exactly where it is, and nothing left pending follows it.
TEST(TrackBar, AClickSeeksDraggingSeeksAtMostEvery100MsAndTheReleaseSeeksExactly) {
  constexpr int kInterval = TMediaTrackBar::kDragSeekInterval;
  TMediaTrackBar track;
  qint64 now = 1000;
  track.SetClock([&now] { return now; });
  track.resize(400, 24);
  track.setMaximum(10000);
  track.show();
  QSignalSpy seeks(&track, &TMediaTrackBar::SeekRequested);
  const int y = 12;
  const auto moveTo = [&](int aX) {
    QMouseEvent move(QEvent::MouseMove, QPointF(aX, y), track.mapToGlobal(QPointF(aX, y)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&track, &move);
  };
  QTest::mousePress(&track, Qt::LeftButton, {}, QPoint(100, y));
  ASSERT_EQ(seeks.size(), 1);
  EXPECT_EQ(seeks[0][0].toInt(), track.ValueAt(100));
  EXPECT_TRUE(track.isDragging());
  // Positions reported meanwhile do not move the thumb under the user's hand.
  track.SetPosition(9000);
  EXPECT_EQ(track.Position(), track.ValueAt(100));

  // Moves within the interval after the press: none is sought at once...
  for (int x = 110; x <= 190; x += 10) {
    now += 10;
    moveTo(x);
  }
  EXPECT_EQ(seeks.size(), 1);
  // ...the last one is, once the interval is over.
  ASSERT_TRUE(QTest::qWaitFor([&] { return seeks.size() == 2; }, 2000));
  EXPECT_EQ(seeks[1][0].toInt(), track.ValueAt(190));
  // A move a whole interval after the last seek is sought at once.
  now += kInterval;
  moveTo(220);
  ASSERT_EQ(seeks.size(), 3);
  EXPECT_EQ(seeks[2][0].toInt(), track.ValueAt(220));
  // Waits until a timer started now, due after anything pending, has fired.
  const auto passed = [](int aMs) {
    const auto fired = std::make_shared<bool>(false);
    QTimer::singleShot(aMs, Qt::PreciseTimer, [fired] { *fired = true; });
    return QTest::qWaitFor([&] { return *fired; }, 2000);
  };

  // A seek left pending and overtaken by a move sought at once is dropped: nothing follows
  // the prompt seek within its interval.
  now += 10;
  moveTo(225);
  now += kInterval;
  moveTo(230);
  ASSERT_EQ(seeks.size(), 4);
  EXPECT_EQ(seeks[3][0].toInt(), track.ValueAt(230));
  ASSERT_TRUE(passed(kInterval + 20));
  EXPECT_EQ(seeks.size(), 4);

  // A move just inside the next interval leaves a seek pending for a millisecond; the release
  // seeks where it is and drops it: a timer due after it fires with no seek before it.
  now += kInterval - 1;
  moveTo(240);
  EXPECT_EQ(seeks.size(), 4);
  QTest::mouseRelease(&track, Qt::LeftButton, {}, QPoint(250, y));
  ASSERT_EQ(seeks.size(), 5);
  EXPECT_EQ(seeks[4][0].toInt(), track.ValueAt(250));
  EXPECT_FALSE(track.isDragging());
  ASSERT_TRUE(passed(5));
  EXPECT_EQ(seeks.size(), 5);
}

TEST(TrackBar, SpansAndTicksAreNamedWhereTheyLie) {
  TMediaTrackBar track;
  track.resize(400, 24);
  track.setMaximum(10000);
  track.SetMarks({{1000, 3000, "First"}, {6000, 8000, "Second"}}, {{7000, "Note"}});
  int x = 0;
  while (x < 400 && track.ValueAt(x) < 2000)
    ++x;
  EXPECT_EQ(track.NamesAt(x), "First");
  while (x < 400 && track.ValueAt(x) < 7000)
    ++x;
  EXPECT_EQ(track.NamesAt(x), "Second\nNote");
  while (x < 400 && track.ValueAt(x) < 9500)
    ++x;
  EXPECT_EQ(track.NamesAt(x), "");
  track.SetCurrentSpan(1);
  EXPECT_EQ(track.CurrentSpan(), 1);
  track.SetMarks({}, {});
  EXPECT_EQ(track.CurrentSpan(), -1);
}

// The spans and ticks are drawn where they lie, and follow the marks, the length and the size
// of the bar: a pixel is drawn on where it differs from a bar without marks.
TEST(TrackBar, SpansAndTicksAreDrawnWhereTheyLie) {
  TMediaTrackBar track, plain;
  const auto setUp = [&](QSize aSize, int aMaximum) {
    for (TMediaTrackBar* bar : {&track, &plain}) {
      bar->resize(aSize);
      bar->setMaximum(aMaximum);
      bar->setValue(0);
    }
  };
  const auto xAt = [&](int aMs) {
    int x = 0;
    while (x < track.width() && track.ValueAt(x) < aMs)
      ++x;
    return x;
  };
  // Near the bottom edge for spans, near the top for ticks; a pixel either side of aMs's.
  const auto drawn = [&](int aMs, bool aTick) {
    const QImage with = track.grab().toImage(), without = plain.grab().toImage();
    const int y = aTick ? 3 : track.height() - 3;
    for (int x = xAt(aMs) - 1; x <= xAt(aMs) + 1; ++x)
      if (with.pixel(x, y) != without.pixel(x, y)) return true;
    return false;
  };
  setUp(QSize(400, 24), 10000);
  track.SetMarks({{2000, 4000, "First"}, {4000, 5000, "Second"}}, {{7000, "Note"}});
  EXPECT_TRUE(drawn(3000, false));
  EXPECT_TRUE(drawn(4500, false));
  EXPECT_FALSE(drawn(6000, false));
  EXPECT_TRUE(drawn(7000, true));
  EXPECT_FALSE(drawn(8500, true));

  track.SetMarks({{6000, 8000, "Moved"}}, {{2500, "Note"}});
  EXPECT_FALSE(drawn(3000, false));
  EXPECT_TRUE(drawn(7000, false));
  EXPECT_TRUE(drawn(2500, true));
  EXPECT_FALSE(drawn(7000, true));

  // Twice the length: the same marks lie in the first half.
  setUp(QSize(400, 24), 20000);
  EXPECT_TRUE(drawn(7000, false));
  EXPECT_FALSE(drawn(14000, false));
  // Half the width: still where their times are.
  setUp(QSize(200, 24), 20000);
  EXPECT_TRUE(drawn(7000, false));
  EXPECT_TRUE(drawn(2500, true));
  EXPECT_FALSE(drawn(12000, false));
}

// The names under the pointer come from the project: the tooltip shows them as written, never
// as rich text (an <img> in a name would be loaded from a local file).
TEST(TrackBar, TheTooltipShowsTheNamesAsWritten) {
  const QString mark = "<img src=\"/dev/zero\"><b>x</b>";
  const QString note = "a < b & c";
  TMediaTrackBar track;
  track.resize(400, 24);
  track.setMaximum(10000);
  track.SetMarks({{0, 10000, mark}}, {{5000, note}});
  track.show();
  int x = 0;
  while (x < 400 && track.ValueAt(x) < 5000)
    ++x;
  ASSERT_EQ(track.NamesAt(x), mark + "\n" + note);
  QHelpEvent help(QEvent::ToolTip, QPoint(x, 12), track.mapToGlobal(QPoint(x, 12)));
  QApplication::sendEvent(&track, &help);
  ASSERT_TRUE(QToolTip::isVisible());
  // Qt shows a tooltip as rich text when it might be: what it displays is the text read so.
  QTextDocument displayed;
  if (Qt::mightBeRichText(QToolTip::text()))
    displayed.setHtml(QToolTip::text());
  else
    displayed.setPlainText(QToolTip::text());
  EXPECT_EQ(displayed.toPlainText(), mark + "\n" + note);
  QToolTip::hideText();
}

// What a tooltip shows as the user reads it (Qt shows a tooltip as rich text when it might be).
QString DisplayedTip() {
  QTextDocument displayed;
  if (Qt::mightBeRichText(QToolTip::text()))
    displayed.setHtml(QToolTip::text());
  else
    displayed.setPlainText(QToolTip::text());
  return displayed.toPlainText();
}

// Once the length is known the tooltip starts with the time under the mouse, in the viewer's
// format, and follows the mouse along the bar; the names there follow it, else the bar's help.
TEST(TrackBar, TheTooltipShowsTheTimeUnderTheMouseBesideTheNames) {
  TMediaTrackBar track;
  track.resize(400, 24);
  track.setToolTip("Ajuda");
  track.SetMarks({{1800000, 2200000, "Second"}}, {{2000000, "Note"}});
  track.SetLength(3725000); // 1:02:05
  track.show();
  const auto xAt = [&](int aMs) {
    int x = 0;
    while (x < 400 && track.ValueAt(x) < aMs)
      ++x;
    return x;
  };
  const struct {
    int FX;
    QString FNames;
  } places[] = {{xAt(2000000), "Second\nNote"}, {xAt(3000000), "Ajuda"}, {0, "Ajuda"}};
  for (const auto& place : places) {
    SCOPED_TRACE(place.FX);
    const QString time = FormatTime(track.ValueAt(place.FX), "hh:mm:ss");
    EXPECT_EQ(track.TipAt(place.FX), time + "\n" + place.FNames);
  }
  // A pixel is some 10 s here.
  EXPECT_EQ(track.TipAt(xAt(3000000)).left(7), "00:50:0");
  track.SetTimeFormat("mm:ss");
  EXPECT_EQ(track.TipAt(xAt(3000000)).left(4), "50:0");
  track.SetTimeFormat("hh:mm:ss");

  // Hovering: the tooltip comes with the time there, and a move takes the time along.
  const int first = xAt(2000000);
  QHelpEvent help(QEvent::ToolTip, QPoint(first, 12), track.mapToGlobal(QPoint(first, 12)));
  QApplication::sendEvent(&track, &help);
  ASSERT_TRUE(QToolTip::isVisible());
  EXPECT_EQ(DisplayedTip(), track.TipAt(first));
  const int second = xAt(3000000);
  QMouseEvent move(QEvent::MouseMove, QPointF(second, 12), track.mapToGlobal(QPointF(second, 12)),
                   Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(&track, &move);
  ASSERT_TRUE(QToolTip::isVisible());
  EXPECT_EQ(DisplayedTip(), track.TipAt(second));
  EXPECT_TRUE(DisplayedTip().startsWith("00:50:0")) << DisplayedTip().toStdString();
  QToolTip::hideText();

  // Before any length the bar's range means nothing: no time is shown.
  TMediaTrackBar fresh;
  fresh.resize(400, 24);
  fresh.setToolTip("Ajuda");
  EXPECT_EQ(fresh.TipAt(200), "Ajuda");
}

// A name of a megabyte, or many marks over one place, give a tooltip cut to a line's worth of
// characters and a screen's worth of lines, saying so with "…".
TEST(TrackBar, TheTooltipOfLongOrManyNamesIsCut) {
  const QString longName(1000000, u'n');
  QList<TMediaTrackBar::TSpan> many;
  QStringList names;
  for (int i = 0; i < 100; ++i) {
    names << QStringLiteral("Marca %1").arg(i);
    many.append({0, 10000, names.last()});
  }
  const struct {
    const char* what;
    QList<TMediaTrackBar::TSpan> spans;
    QString displayed;
  } cases[] = {
      {"a long name", {{0, 10000, longName}}, longName.left(kShownLineLimit) + QChar(0x2026)},
      {"many names", many, QStringList(names.mid(0, kShownTipLines)).join(u'\n') + QChar(0x2026)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TMediaTrackBar track;
    track.resize(400, 24);
    track.setMaximum(10000);
    track.SetMarks(c.spans, {});
    track.show();
    QHelpEvent help(QEvent::ToolTip, QPoint(200, 12), track.mapToGlobal(QPoint(200, 12)));
    QApplication::sendEvent(&track, &help);
    ASSERT_TRUE(QToolTip::isVisible());
    EXPECT_TRUE(DisplayedTip() == c.displayed) << DisplayedTip().right(80).toStdString();
    QToolTip::hideText();
  }
}

TEST(StandIn, TheAnimationIsAnAnimatedPicture) {
  QImageReader reader(":/playback/standin.gif");
  ASSERT_TRUE(reader.canRead());
  EXPECT_TRUE(reader.supportsAnimation());
  EXPECT_GT(reader.imageCount(), 1);
  const QImage first = reader.read();
  const QImage second = reader.read();
  EXPECT_EQ(first.size(), QSize(200, 120));
  EXPECT_EQ(second.size(), QSize(200, 120));
  EXPECT_NE(first, second);
}

} // namespace

} // namespace od
