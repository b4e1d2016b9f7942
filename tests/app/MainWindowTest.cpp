// The main window with its real manager, real libvlc (dummy outputs) on Qt's offscreen
// platform, and the demo project copied into temporary folders. Waits are bounded and
// generous: the machine running the tests may be loaded.

#include "../support/AccessibleNames.h"
#include "../support/Children.h"
#include "../support/ConfigFolder.h"
#include "../support/Demo.h"
#include "../support/Environment.h"
#include "../support/FocusWalk.h"
#include "../support/Keys.h"
#include "../support/Openings.h"
#include "../support/OwnFiles.h"
#include "../support/PlaybackTrace.h"
#include "../support/ProjectBuilder.h"
#include "../support/VisibleTexts.h"
#include "../support/Waits.h"
#include "app/CommandLine.h"
#include "app/TMarqueeLabel.h"
#include "app/TfrmOvrimoReader.h"
#include "common/ErrorLog.h"
#include "common/Messages.h"
#include "common/Shell.h"
#include "common/VersionInfo.h"
#include "playback/TPasLibVlcPlayer.h"
#include "playback/TVideoSurface.h"
#include "playback/TfrmViewer.h"
#include "presentation/TfrmManager.h"
#include "update/UpdateWizard.h"
#include "windows/PlainText.h"
#include "windows/TLanguages.h"
#include "windows/TTextView.h"
#include "windows/TfrmAcompanhamento.h"
#include "windows/TfrmAuxProject.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocumentFragment>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace od {

namespace {

constexpr int kWait = 15000; // ms; far beyond what any step takes on an idle machine

class MainWindow : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(FDir.isValid());
    ASSERT_TRUE(FConfig.isValid());
    FOldLog = LogFileName;
    LogFileName = FConfig.filePath("errors.log");
    FOldMessages =
        SetMessageHandler([this](const TMessage& aMessage) { FMessages << aMessage.text; });
    FOldShell = SetShellHandler(
        [this](const TShellRequest& aRequest) { FShell << aRequest.arguments.join(' '); });
    TLanguages::SetFolder(OD_LANGS_DIR);
    // The demo: a project with its video, and a second one beside it.
    ASSERT_TRUE(CopyDemo(FDir.path()));
  }
  void TearDown() override {
    FWindow.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // An opening the test left under way is done with the folder before it goes.
    EXPECT_TRUE(ReadersDone());
    TLanguages::Select(0);
    TLanguages::SetFolder(QString());
    SetShellHandler(FOldShell);
    SetMessageHandler(FOldMessages);
    LogFileName = FOldLog;
  }

  QString Demo() const { return FDir.filePath("Aula 1@Resumo.mmrk"); }
  QString Anexo() const { return FDir.filePath("Anexo@Extra.mmrk"); }
  QString Ini() const { return FConfig.filePath("ovrimo-dezire/VoziRadavu.ini"); }

  // The window, shown, with what it does once shown done.
  TfrmOvrimoReader* Start(const QString& aArgument = QString()) {
    FWindow = std::make_unique<TfrmOvrimoReader>(aArgument);
    FWindow->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(FWindow.get()));
    EXPECT_TRUE(RunQueued()); // the opening queued for once the window is on the screen
    return FWindow.get();
  }
  TfrmManager* Manager() { return FWindow->frmManager(); }
  bool WaitPlaying() {
    return QTest::qWaitFor(
        [&] {
          return Manager() && Manager()->Viewer() && Manager()->Viewer()->Player()->IsPlay() &&
                 Manager()->Viewer()->Player()->GetVideoPosInMs() > 0;
        },
        kWait);
  }
  // Drops aUrls on aTarget as the desktop does: enter, move, drop.
  // aAction receives the action the window chose.
  bool Drop(QWidget* aTarget, const QList<QUrl>& aUrls,
            Qt::DropActions aOffered = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction,
            Qt::DropAction* aAction = nullptr) {
    QMimeData data;
    data.setUrls(aUrls);
    const QPoint at = aTarget->rect().center();
    QDragEnterEvent enter(at, aOffered, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(aTarget, &enter);
    if (!enter.isAccepted()) return false;
    QDropEvent drop(QPointF(at), aOffered, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(aTarget, &drop);
    if (aAction) *aAction = drop.dropAction();
    return drop.isAccepted();
  }
  // Runs aAction; a modal window that opens is handed to aOnModal, then closed.
  void WithModal(const std::function<void()>& aAction,
                 const std::function<void(QWidget*)>& aOnModal) {
    bool seen = false;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      if (QWidget* modal = QApplication::activeModalWidget()) {
        seen = true;
        aOnModal(modal);
        modal->close();
      }
    });
    poll.start();
    aAction();
    // A window shown without an event loop of its own is there once the action, and what it
    // queued, has run.
    EXPECT_TRUE(RunQueued());
    poll.stop();
    if (QWidget* modal = seen ? nullptr : QApplication::activeModalWidget()) {
      seen = true;
      aOnModal(modal);
      modal->close();
    }
    if (!seen) aOnModal(nullptr);
  }
  // The window's child of that objectName; the test stops when there is none.
  template <class TChild = QWidget> TChild* Child(const char* aName) const {
    return od::Child<TChild>(FWindow.get(), aName);
  }
  QTabWidget* Pages() const { return Child<QTabWidget>("pgc1"); }
  QString CurrentPage() const { return Pages()->currentWidget()->objectName(); }
  // Clicks the tab of the page of that objectName.
  void ShowPage(const char* aName) {
    QTabBar* tabs = Pages()->tabBar();
    const int index = Pages()->indexOf(Child(aName));
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(index).center());
    EXPECT_EQ(CurrentPage(), aName);
  }
  // The user turns to the main window: the keys typed next are its own, not the shortcuts of
  // the window that was active (the viewer's arrows and page keys).
  void Activate() {
    FWindow->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(FWindow.get()));
  }
  // Moves the rating bar with the keyboard: to its start, then by tens and by ones.
  void Rate(int aPosition) {
    Activate();
    auto* rating = Child<QSlider>("cxtrckbrNota");
    QTest::keyClick(rating, Qt::Key_Home);
    for (int i = 0; i < aPosition / rating->pageStep(); ++i)
      QTest::keyClick(rating, Qt::Key_PageUp);
    for (int i = 0; i < aPosition % rating->pageStep(); ++i)
      QTest::keyClick(rating, Qt::Key_Right);
    EXPECT_EQ(rating->value(), aPosition);
  }
  // Steps through the language list with the arrow keys to the language of that index; the
  // windows retranslate on the change event that follows.
  void ChooseLanguage(int aIndex) {
    Activate();
    auto* languages = Child<QComboBox>("cbbLanguage");
    for (int i = 0; i < languages->count() && languages->currentIndex() != aIndex; ++i)
      QTest::keyClick(languages, languages->currentIndex() < aIndex ? Qt::Key_Down : Qt::Key_Up);
    EXPECT_EQ(languages->currentIndex(), aIndex);
    QApplication::processEvents();
  }
  QStringList TabCaptions() const {
    QStringList captions;
    for (int i = 0; i < Pages()->count(); ++i)
      captions << Pages()->tabText(i);
    return captions;
  }
  QStringList WorkingCopies() const {
    return QDir(FDir.path()).entryList({"*.jv*", "*.bak*", "*.~*"}, QDir::Files);
  }

  QTemporaryDir FDir;
  TConfigFolder FConfig;
  QString FOldLog;
  TMessageHandler FOldMessages;
  TShellHandler FOldShell;
  QStringList FMessages;
  QStringList FShell;
  std::unique_ptr<TfrmOvrimoReader> FWindow;
};

// ---- Start-up -------------------------------------------------------------------------------

TEST_F(MainWindow, WithoutArgumentThePublicityTabShowsAndNoProjectIsOpen) {
  TfrmOvrimoReader* w = Start();
  EXPECT_EQ(CurrentPage(), "tsPropaganda");
  ASSERT_NE(Manager(), nullptr);
  EXPECT_EQ(Manager()->iProjectCount(), 0);
  EXPECT_EQ(Manager()->Viewer(), nullptr);
  EXPECT_EQ(Manager()->Acompanhamento(), nullptr);
  EXPECT_EQ(Child<QLineEdit>("edtProjectName")->text(), "");
  EXPECT_EQ(Child<QLabel>("lblProjectMidiaExt")->text(),
            ""); // nothing like ".EXT" without a project
  EXPECT_EQ(w->iFMMRKName(), "");
  EXPECT_EQ(TabCaptions(),
            QStringList({"Projeto", "Publicidade", "Configurações", "Doação", "Sobre"}));
  EXPECT_EQ(w->windowTitle(), "Ovrimo Dezire");
  // The publicity page fills its tab; its address comes from the hidden edit.
  EXPECT_NE(w->findChild<QWidget*>("wb1"), nullptr);
  EXPECT_FALSE(Child<QLineEdit>("edtURL")->isVisible());
  EXPECT_TRUE(FMessages.isEmpty()) << FMessages.join(u'|').toStdString();
}

TEST_F(MainWindow, APathArgumentOpensAndPlaysTheProjectInTheFirstManager) {
  TfrmOvrimoReader* w = Start(Demo());
  ASSERT_TRUE(WaitPlaying()) << FMessages.join(u'|').toStdString();
  EXPECT_EQ(CurrentPage(), "tsProjeto");
  EXPECT_TRUE(Child<QCheckBox>("chkProjectAutoPlay")->isChecked());
  EXPECT_EQ(Manager()->iProjectCount(), 1);
  EXPECT_EQ(w->iFMMRKName(), Demo());
  // The project's own path (never its working copy), its description and its media extension.
  EXPECT_EQ(Child<QLineEdit>("edtProjectName")->text(), Demo());
  EXPECT_TRUE(Child<QPlainTextEdit>("mmoProjectText")
                  ->toPlainText()
                  .startsWith("Demonstração do Ovrimo Dezire"))
      << Child<QPlainTextEdit>("mmoProjectText")->toPlainText().toStdString();
  EXPECT_EQ(Child<QLabel>("lblProjectMidiaExt")->text(), "mp4");
  EXPECT_EQ(Child<QLabel>("lblProjectMidiaExt")->textFormat(),
            Qt::PlainText); // the project's, as written
  EXPECT_TRUE(Manager()->Acompanhamento()->isVisible());
  EXPECT_TRUE(Manager()->Viewer()->isVisible());
  // The project details window is filled and kept hidden.
  ASSERT_NE(Manager()->AuxProject(), nullptr);
  EXPECT_FALSE(Manager()->AuxProject()->isVisible());
}

// A description without a space, longer than the box shows, is shown cut where stated and
// says so, and copying the whole box copies it whole.
TEST_F(MainWindow, ALongDescriptionIsShownCut) {
  TProjectSpec spec;
  spec.marks = {{"A", 0, 1000}};
  spec.groups = {PlayList({"A"})};
  spec.text = QString(2 * kShownTextLimit, u'd');
  const QString project = WriteProject(FDir.filePath("Aula 1@Longo.mmrk"), spec);
  Start(project);
  ASSERT_TRUE(WaitPlaying()) << FMessages.join(u'|').toStdString();
  auto* memo = Child<TTextView>("mmoProjectText");
  EXPECT_TRUE(memo->toPlainText() ==
              spec.text.left(kShownTextLimit) + QChar(0x2026) + "\n" +
                  QStringLiteral("[O texto continua: %L1 caracteres a mais não são mostrados.]")
                      .arg(kShownTextLimit))
      << memo->toPlainText().right(80).toStdString();
  EXPECT_TRUE(memo->FullText() == spec.text);
}

TEST_F(MainWindow, ARelativePathArgumentIsTakenFromTheWorkingFolder) {
  const QString before = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(FDir.path()));
  TfrmOvrimoReader* w = Start("Aula 1@Resumo.mmrk");
  QDir::setCurrent(before);
  ASSERT_TRUE(WaitPlaying()) << FMessages.join(u'|').toStdString();
  EXPECT_EQ(w->iFMMRKName(), Demo());
}

// ---- Settings -------------------------------------------------------------------------------

TEST_F(MainWindow, WithoutASettingsFileTheDefaultsHoldAndClosingWritesBothSections) {
  ASSERT_FALSE(QFile::exists(Ini()));
  TfrmOvrimoReader* w = Start();
  EXPECT_EQ(Child<QSlider>("cxtrckbrNota")->value(), 100);
  EXPECT_EQ(Child<QLabel>("jvLblNota")->text(), "100");
  EXPECT_EQ(Child<QLabel>("jvLblElogio")->text(), "Excelente");
  EXPECT_EQ(Child<QComboBox>("cbbLanguage")->currentIndex(), 0);
  EXPECT_EQ(w->iNotaIni(), Ini());
  EXPECT_FALSE(QFile::exists(Ini())); // read only

  QSignalSpy closed(w, &TfrmOvrimoReader::Closed);
  EXPECT_TRUE(w->close());
  EXPECT_EQ(closed.size(), 1);
  ASSERT_TRUE(QFile::exists(Ini()));
  const QSettings ini(Ini(), QSettings::IniFormat);
  EXPECT_EQ(ini.childGroups(), QStringList({"Lang", "Nota"}));
  EXPECT_EQ(ini.value("Nota/Nota").toString(), "100");
  EXPECT_EQ(ini.value("Lang/Lang").toString(), "0");
}

TEST_F(MainWindow, TheSettingsFileIsReadBackAndWhatItCannotHoldFallsBackToTheDefaults) {
  struct TCase {
    QByteArray text;
    int nota;
    QString elogio;
    int lang;
  };
  const TCase cases[] = {
      {"[Nota]\nNota=21\n[Lang]\nLang=1\n", 21, "Good", 1},
      {"[Nota]\nNota=0\n[Lang]\nLang=0\n", 0, "Péssimo", 0},
      {"[Nota]\nNota=abc\n[Lang]\nLang=7\n", 100, "Excelente", 0},
      {"[Nota]\nNota=250\n", 100, "Excelente", 0},
      {"[Nota]\nNota=-5\n[Lang]\nLang=-1\n", 0, "Péssimo", 0},
      {"not an ini file at all\n\x01\x02", 100, "Excelente", 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    QDir().mkpath(QFileInfo(Ini()).path());
    QFile file(Ini());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(c.text);
    file.close();
    TfrmOvrimoReader* w = Start();
    EXPECT_EQ(Child<QSlider>("cxtrckbrNota")->value(), c.nota);
    EXPECT_EQ(Child<QLabel>("jvLblNota")->text(), QString::number(c.nota));
    EXPECT_EQ(Child<QLabel>("jvLblElogio")->text(), c.elogio);
    EXPECT_EQ(Child<QComboBox>("cbbLanguage")->currentIndex(), c.lang);
    EXPECT_EQ(TLanguages::Current(), c.lang);
    EXPECT_EQ(Manager()->iLanguageIndex(), c.lang);
    Rate(42);
    EXPECT_TRUE(w->close());
    const QSettings ini(Ini(), QSettings::IniFormat);
    EXPECT_EQ(ini.value("Nota/Nota").toString(), "42");
    EXPECT_EQ(ini.value("Lang/Lang").toString(), QString::number(c.lang));
    FWindow.reset();
    TLanguages::Select(0);
  }
}

TEST_F(MainWindow, ASettingsFileThatCannotBeWrittenDoesNotStopTheClose) {
  // A folder where the file should be: the rename over it fails.
  ASSERT_TRUE(QDir().mkpath(Ini()));
  TfrmOvrimoReader* w = Start(Demo());
  ASSERT_TRUE(WaitPlaying());
  QSignalSpy closed(w, &TfrmOvrimoReader::Closed);
  EXPECT_TRUE(w->close());
  EXPECT_EQ(closed.size(), 1);
  EXPECT_EQ(w->frmManager(), nullptr);
  EXPECT_TRUE(WorkingCopies().isEmpty()) << WorkingCopies().join(' ').toStdString();
  QFile log(LogFileName);
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  EXPECT_TRUE(log.readAll().contains("SaveSettings"));
  EXPECT_TRUE(QFileInfo(Ini()).isDir());
}

// The settings file is the program's own: a link in its place (to the user's notes, which
// happen to read as settings) is neither read nor written through, and a pipe holds neither the
// start nor the close.
TEST_F(MainWindow, TheSettingsFileIsReadAndWrittenOnlyWhereItIsAFileOfItsOwn) {
  QTemporaryDir user;
  const QString notes = user.filePath("notes.txt");
  const QByteArray text = "[Nota]\nNota=21\n";
  WriteBytes(notes, text);
  ASSERT_TRUE(QDir().mkpath(QFileInfo(Ini()).path()));
  ASSERT_TRUE(QFile::link(notes, Ini()));
  TfrmOvrimoReader* w = Start();
  EXPECT_EQ(Child<QSlider>("cxtrckbrNota")->value(), 100); // as with no file
  Rate(42);
  EXPECT_TRUE(w->close());
  EXPECT_EQ(ReadBytes(notes), text);
  EXPECT_TRUE(QFileInfo(Ini()).isSymLink());
  FWindow.reset();

  ASSERT_TRUE(QFile::remove(Ini()));
  ASSERT_EQ(mkfifo(QFile::encodeName(Ini()).constData(), 0600), 0);
  {
    const TPipeRescue rescue(Ini(), std::chrono::seconds(10));
    w = Start();
    Rate(42);
    EXPECT_TRUE(w->close());
    EXPECT_FALSE(rescue.Rescued()) << "the window waited on the pipe";
  }
  struct stat st {};
  ASSERT_EQ(lstat(QFile::encodeName(Ini()).constData(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// ---- The rating -----------------------------------------------------------------------------

TEST_F(MainWindow, TheRatingShowsItsWordAndNumber) {
  struct TCase {
    int position;
    QString word;
    QString english;
  };
  const TCase cases[] = {{0, "Péssimo", "Terrible"},
                         {20, "Ruim", "Poor"},
                         {21, "Bom", "Good"},
                         {100, "Excelente", "Excellent"}};
  Start();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.position);
    Rate(c.position == 100 ? 50 : 100); // a change every time
    Rate(c.position);
    EXPECT_EQ(Child<QLabel>("jvLblElogio")->text(), c.word);
    EXPECT_EQ(Child<QLabel>("jvLblNota")->text(), QString::number(c.position));
  }
  ChooseLanguage(1);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.position);
    Rate(c.position);
    EXPECT_EQ(Child<QLabel>("jvLblElogio")->text(), c.english);
    EXPECT_EQ(Child<QLabel>("jvLblNota")->text(), QString::number(c.position));
  }
}

// ---- Opening --------------------------------------------------------------------------------

TEST_F(MainWindow, OfThreeDroppedFilesTheFirstLocalOneOpensInANewManager) {
  TfrmOvrimoReader* w = Start();
  QPointer<TfrmManager> first = Manager();
  // Dropped on a page: the drop reaches the page control.
  ASSERT_TRUE(Drop(Child("tsConfig"), {QUrl("https://example.org/Aula 1@Resumo.mmrk"),
                                       QUrl::fromLocalFile(Anexo()), QUrl::fromLocalFile(Demo())}));
  // Replaced once the project has been read.
  ASSERT_TRUE(QTest::qWaitFor([&] { return first.isNull(); }, kWait))
      << FMessages.join(u'|').toStdString();
  ASSERT_TRUE(WaitPlaying()) << FMessages.join(u'|').toStdString();
  EXPECT_EQ(w->iFMMRKName(), Anexo());
  EXPECT_EQ(Manager()->iProjectCount(), 1);
  EXPECT_EQ(Child<QLineEdit>("edtProjectName")->text(), Anexo());
  EXPECT_EQ(CurrentPage(), "tsProjeto");
  EXPECT_FALSE(QFile::exists(Demo() + ".jv001"));

  // Only addresses that are no local files: the drop is refused and nothing changes.
  QPointer<TfrmManager> second = Manager();
  EXPECT_FALSE(Drop(Pages(), {QUrl("https://example.org/x.mmrk"), QUrl("ftp://h/y.mmrk")}));
  EXPECT_EQ(Manager(), second.data());
  EXPECT_EQ(w->iFMMRKName(), Anexo());
  // A second drop replaces the manager: its project and windows go, the new one plays.
  ASSERT_TRUE(Drop(Pages(), {QUrl::fromLocalFile(Demo())}));
  ASSERT_TRUE(QTest::qWaitFor([&] { return second.isNull(); }, kWait));
  EXPECT_FALSE(QFile::exists(Anexo() + ".jv001"));
  ASSERT_TRUE(WaitPlaying());
  EXPECT_EQ(Child<QLineEdit>("edtProjectName")->text(), Demo());
}

// A project dropped on the viewer opens as one dropped on the main window does: in a new
// manager, the lesson under way closed. A media file dropped on either is answered with what
// to open instead, and the lesson goes on.
TEST_F(MainWindow, AProjectDroppedOnTheViewerOpensAndMediaDroppedAnywhereIsAnswered) {
  TfrmOvrimoReader* w = Start(Demo());
  ASSERT_TRUE(WaitPlaying());
  const QPointer<TfrmManager> first = Manager();
  const QPointer<TfrmViewer> viewer = Manager()->Viewer();
  // Over the video: the drop goes to the viewer, which its parts leave it to.
  QWidget* video = viewer->VideoSurface();
  ASSERT_NE(video, nullptr);

  const QString media = FDir.filePath("Aula 1.mp4");
  const QString answer = "Este arquivo é uma mídia, não um projeto de marcação:\n" + media +
                         "\n\nAbra o projeto de marcação (.mmrk) que apresenta esta mídia.";
  for (QWidget* target : {video, static_cast<QWidget*>(Pages())}) {
    SCOPED_TRACE(target->objectName().toStdString());
    FMessages.clear();
    Qt::DropAction chosen = Qt::IgnoreAction;
    EXPECT_TRUE(
        Drop(target, {QUrl::fromLocalFile(media)}, Qt::MoveAction | Qt::LinkAction, &chosen));
    EXPECT_EQ(int(chosen), int(Qt::LinkAction));
    ASSERT_TRUE(RunQueued());
    EXPECT_EQ(FMessages, QStringList{answer});
    EXPECT_EQ(Manager(), first.data());
    EXPECT_EQ(Manager()->Viewer(), viewer.data());
    EXPECT_EQ(w->iFMMRKName(), Demo());
    EXPECT_TRUE(viewer->Player()->IsPlay());
  }

  // Addresses that are no local files: refused, as by the main window.
  EXPECT_FALSE(Drop(video, {QUrl("https://example.org/x.mmrk")}));
  // The first local file, a project: it opens in a new manager once the drop has returned.
  FMessages.clear();
  ASSERT_TRUE(Drop(video, {QUrl("https://example.org/y.mmrk"), QUrl::fromLocalFile(Anexo()),
                           QUrl::fromLocalFile(Demo())}));
  ASSERT_TRUE(QTest::qWaitFor([&] { return first.isNull(); }, kWait));
  ASSERT_TRUE(WaitPlaying()) << FMessages.join(u'|').toStdString();
  EXPECT_EQ(w->iFMMRKName(), Anexo());
  EXPECT_EQ(Manager()->iProjectCount(), 1);
  EXPECT_EQ(Child<QLineEdit>("edtProjectName")->text(), Anexo());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(viewer.isNull());
  EXPECT_TRUE(FMessages.isEmpty()) << FMessages.join(u'|').toStdString();
}

// The project is only read: the window asks for a copy (else a link), never for a move that a
// source could take as leave to delete the file.
TEST_F(MainWindow, ADropAsksForACopyOrALinkAndOpensTheProjectWithAnyOfThem) {
  struct TCase {
    Qt::DropActions offered;
    Qt::DropAction chosen;
  };
  const TCase cases[] = {
      {Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::CopyAction},
      {Qt::MoveAction | Qt::LinkAction, Qt::LinkAction},
      {Qt::MoveAction, Qt::MoveAction},
  };
  Start();
  for (const TCase& c : cases) {
    SCOPED_TRACE(int(c.offered));
    Qt::DropAction chosen = Qt::IgnoreAction;
    const QPointer<TfrmManager> before = Manager();
    ASSERT_TRUE(Drop(Pages(), {QUrl::fromLocalFile(Demo())}, c.offered, &chosen));
    EXPECT_EQ(int(chosen), int(c.chosen));
    ASSERT_TRUE(QTest::qWaitFor([&] { return before.isNull(); }, kWait));
    ASSERT_TRUE(WaitPlaying());
    EXPECT_TRUE(QFile::exists(Demo()));
  }
}

TEST_F(MainWindow, APlayButtonClickDoesNothingWhileTheViewerIsOpenAndReopensTheLastProjectAfter) {
  TfrmOvrimoReader* w = Start(Demo());
  ASSERT_TRUE(WaitPlaying());
  QPointer<TfrmManager> first = Manager();
  QPointer<TfrmViewer> viewer = Manager()->Viewer();
  QTest::mouseClick(Child<QToolButton>("jvImgProjectPlay"), Qt::LeftButton);
  EXPECT_EQ(Manager(), first.data());
  EXPECT_EQ(Manager()->Viewer(), viewer);
  EXPECT_EQ(Manager()->iProjectCount(), 1);

  // Closing the viewer ends the presentation; the main window stays.
  QSignalSpy closed(w, &TfrmOvrimoReader::Closed);
  viewer->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_TRUE(QTest::qWaitFor([&] { return viewer.isNull(); }, kWait));
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(closed.size(), 0);
  EXPECT_TRUE(WorkingCopies().isEmpty());

  QTest::mouseClick(Child<QToolButton>("jvImgProjectPlay"), Qt::LeftButton);
  // A new manager, once the project has been read.
  ASSERT_TRUE(QTest::qWaitFor([&] { return first.isNull(); }, kWait))
      << FMessages.join(u'|').toStdString();
  ASSERT_TRUE(WaitPlaying()) << FMessages.join(u'|').toStdString();
  EXPECT_EQ(Manager()->iProjectCount(), 1);
  EXPECT_EQ(Child<QLineEdit>("edtProjectName")->text(), Demo());
}

TEST_F(MainWindow, APlayButtonClickWithNoProjectEverNamedAsksForOne) {
  TfrmOvrimoReader* w = Start();
  ShowPage("tsProjeto");
  QString dialogName;
  WithModal([&] { QTest::mouseClick(Child<QToolButton>("jvImgProjectPlay"), Qt::LeftButton); },
            [&](QWidget* aModal) { dialogName = aModal ? aModal->objectName() : "none"; });
  EXPECT_EQ(dialogName, "dlgOpen1");
  // Cancelled: nothing changed.
  EXPECT_EQ(Manager()->iProjectCount(), 0);
  EXPECT_EQ(w->iFMMRKName(), "");
  EXPECT_TRUE(FMessages.isEmpty()) << FMessages.join(u'|').toStdString();
}

TEST_F(MainWindow, TheOpenDialogOpensTheChosenProject) {
  TfrmOvrimoReader* w = Start();
  ShowPage("tsProjeto");
  ASSERT_NO_FATAL_FAILURE(
      WithModal([&] { QTest::mouseClick(Child<QPushButton>("btnOpenProject"), Qt::LeftButton); },
                [&](QWidget* aModal) {
                  auto* dialog = qobject_cast<QFileDialog*>(aModal);
                  ASSERT_NE(dialog, nullptr);
                  // As a user does: the name typed into the dialog's name field, then "Open".
                  auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
                  ASSERT_NE(name, nullptr);
                  name->setText(Demo());
                  static_cast<QDialog*>(dialog)->accept();
                }));
  EXPECT_EQ(w->iFMMRKName(), Demo());
  ASSERT_TRUE(WaitPlaying()) << FMessages.join(u'|').toStdString();
  EXPECT_EQ(Child<QLineEdit>("edtProjectName")->text(), Demo());
}

// Each project opened goes to the shared list of recently used files; the window's menu offers
// the last ones, the last first, and one chosen opens as the open dialog's choice does.
TEST_F(MainWindow, TheRecentProjectsMenuOffersTheLastOpenedAndOpensOne) {
  TScopedEnvironment env;
  env.Set("XDG_DATA_HOME", FConfig.filePath("data").toUtf8());
  TfrmOvrimoReader* w = Start();
  auto* menu = Child<QMenu>("mnuRecentProjects");
  const auto offered = [&] {
    emit menu->aboutToShow();
    QStringList out;
    for (const QAction* action : menu->actions())
      // The path as the tooltip shows it: a file name is never taken for rich text.
      out << (action->isEnabled() ? QTextDocumentFragment::fromHtml(action->toolTip()).toPlainText()
                                  : QStringLiteral("(none)"));
    return out;
  };
  EXPECT_EQ(offered(), QStringList{"(none)"});
  w->OpenHandedProject(Demo());
  ASSERT_TRUE(QTest::qWaitFor([&] { return w->iFMMRKName() == Demo(); }, kWait));
  ASSERT_TRUE(WaitPlaying()) << FMessages.join(u'|').toStdString();
  w->OpenHandedProject(Anexo());
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return Manager() && Manager()->iMarkProject()->iFullName() == Anexo(); }, kWait));
  ASSERT_EQ(offered(), QStringList({Anexo(), Demo()}));
  EXPECT_EQ(menu->actions().at(1)->text(), "Aula 1@Resumo.mmrk");
  menu->actions().at(1)->trigger();
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return Manager() && Manager()->iMarkProject()->iFullName() == Demo(); }, kWait));
  EXPECT_EQ(offered(), QStringList({Demo(), Anexo()}));

  // A folder whose name looks like markup is named as it stands.
  const QString marked = FDir.filePath("<i>aula</i>");
  ASSERT_TRUE(QDir().mkpath(marked));
  CopyDemo(marked);
  const QString project = marked + "/Aula 1@Resumo.mmrk";
  w->OpenHandedProject(project);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return Manager() && Manager()->iMarkProject()->iFullName() == project; }, kWait));
  EXPECT_EQ(offered(), QStringList({project, Demo(), Anexo()}));
}

// Opening afresh again and again keeps one presentation's worth: the manager before goes, with
// its windows and its player (none waits for an event loop that deletes it later), so that each
// opening holds the widgets the one before held, and one player.
TEST_F(MainWindow, OpeningAfreshAgainAndAgainKeepsOnlyThePresentationShown) {
  TScopedEnvironment env;
  env.Set("XDG_DATA_HOME", FConfig.filePath("data").toUtf8());
  TfrmOvrimoReader* w = Start();
  qsizetype widgets = -1;
  QPointer<TfrmManager> before;
  for (int i = 0; i < 12; ++i) {
    SCOPED_TRACE(i);
    QSignalSpy shown(w, &TfrmOvrimoReader::PresentationShown);
    w->OpenHandedProject(i % 2 ? Anexo() : Demo());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown.isEmpty(); }, kWait))
        << FMessages.join(u'|').toStdString();
    ASSERT_TRUE(WaitPlaying());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(before.isNull());
    before = Manager();
    const QWidgetList all = QApplication::allWidgets();
    // The player is no widget: it lives in its viewer.
    qsizetype players = 0;
    for (const QWidget* widget : all)
      players += widget->findChildren<TPasLibVlcPlayer*>(Qt::FindDirectChildrenOnly).size();
    EXPECT_EQ(players, 1);
    // From the second on: the first one made what stays (the details window's dialogs, menus).
    if (i == 1) widgets = all.size();
    if (i > 1) {
      EXPECT_EQ(all.size(), widgets);
    }
  }
}

// A project handed over by a second start (over the session bus) opens as the open dialog
// opens one: afresh, in a manager of its own. One that comes before the command line's project
// has opened waits for it.
TEST_F(MainWindow, AProjectHandedOverOpensAfreshAfterTheCommandLinesAndRaisesThePresentation) {
  FWindow = std::make_unique<TfrmOvrimoReader>(Demo());
  QStringList shown;
  QObject::connect(FWindow.get(), &TfrmOvrimoReader::PresentationShown,
                   [&](TfrmManager* aManager) { shown << aManager->iMarkProject()->iFullName(); });
  FWindow->OpenHandedProject(Anexo());
  FWindow->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(FWindow.get()));
  ASSERT_TRUE(QTest::qWaitFor([&] { return shown.size() == 2; }, kWait))
      << shown.join(u'|').toStdString() << FMessages.join(u'|').toStdString();
  EXPECT_EQ(shown, QStringList({Demo(), Anexo()}));
  ASSERT_TRUE(WaitPlaying());
  EXPECT_EQ(FWindow->iFMMRKName(), Anexo());
  EXPECT_EQ(Manager()->iProjectCount(), 1);
  EXPECT_EQ(Child<QLineEdit>("edtProjectName")->text(), Anexo());
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return WorkingCopies() == QStringList{"Anexo@Extra.mmrk.jv001"}; }, kWait))
      << WorkingCopies().join(u'|').toStdString();

  // Raised: a minimised viewer comes back.
  QPointer<TfrmViewer> viewer = Manager()->Viewer();
  viewer->showMinimized();
  FWindow->Raise();
  EXPECT_FALSE(viewer->isMinimized());
  EXPECT_TRUE(viewer->isVisible());
}

// While the open dialog is up, a project handed over waits; it opens once the dialog is gone.
TEST_F(MainWindow, AProjectHandedOverWhileTheOpenDialogIsUpOpensWhenItCloses) {
  TfrmOvrimoReader* w = Start();
  ShowPage("tsProjeto");
  QPointer<TfrmManager> first = Manager();
  ASSERT_NO_FATAL_FAILURE(
      WithModal([&] { QTest::mouseClick(Child<QPushButton>("btnOpenProject"), Qt::LeftButton); },
                [&](QWidget* aModal) {
                  ASSERT_NE(qobject_cast<QFileDialog*>(aModal), nullptr);
                  w->OpenHandedProject(Anexo());
                  EXPECT_TRUE(RunQueued());
                  EXPECT_EQ(Manager(), first.data());
                  EXPECT_EQ(Manager()->iProjectCount(), 0);
                  static_cast<QDialog*>(aModal)->reject();
                }));
  ASSERT_TRUE(WaitPlaying()) << FMessages.join(u'|').toStdString();
  EXPECT_EQ(w->iFMMRKName(), Anexo());
  EXPECT_EQ(Child<QLineEdit>("edtProjectName")->text(), Anexo());
}

// ---- Openings that overlap -----------------------------------------------------------------

// The user's own openings: the newest wins, and the one before it, still being read, is
// abandoned (never shown, its copies gone); so is a project handed over that is being read. The
// play image opens nothing while a project opens.
TEST_F(MainWindow, OfTwoOpeningsAskedForTogetherTheNewestWins) {
  struct TCase {
    const char* FName;
    // Brings the window to where the case starts: a presentation shown and closed, say.
    std::function<void(TfrmOvrimoReader&)> FBefore;
    // Asks for the openings; the trace tells when one has begun.
    std::function<void(TfrmOvrimoReader&, const TPlaybackTrace&)> FAsk;
    QString FShown; // file name
    int FOpenings;  // the openings begun
  };
  const TCase cases[] = {
      {"two drops",
       {},
       [&](TfrmOvrimoReader&, const TPlaybackTrace& aTrace) {
         // Under way until the second comes.
         const TOpeningHeld held(Anexo());
         ASSERT_TRUE(held.isHeld());
         Drop(Pages(), {QUrl::fromLocalFile(Anexo())});
         ASSERT_TRUE(QTest::qWaitFor([&] { return !aTrace.Lines("open").isEmpty(); }, kWait));
         Drop(Pages(), {QUrl::fromLocalFile(Demo())});
       },
       "Aula 1@Resumo.mmrk",
       2},
      {"a project handed over, then a drop",
       {},
       [&](TfrmOvrimoReader& aWindow, const TPlaybackTrace& aTrace) {
         const TOpeningHeld held(Demo());
         ASSERT_TRUE(held.isHeld());
         aWindow.OpenHandedProject(Demo());
         ASSERT_TRUE(QTest::qWaitFor([&] { return !aTrace.Lines("open").isEmpty(); }, kWait));
         Drop(Pages(), {QUrl::fromLocalFile(Anexo())});
       },
       "Anexo@Extra.mmrk",
       2},
      {"the play image twice",
       [&](TfrmOvrimoReader&) {
         Drop(Pages(), {QUrl::fromLocalFile(Demo())});
         ASSERT_TRUE(WaitPlaying());
         const QPointer<TfrmViewer> viewer = Manager()->Viewer();
         viewer->close();
         ASSERT_TRUE(QTest::qWaitFor([&] { return viewer.isNull(); }, kWait));
       },
       [&](TfrmOvrimoReader&, const TPlaybackTrace& aTrace) {
         const TOpeningHeld held(Demo());
         ASSERT_TRUE(held.isHeld());
         QTest::mouseClick(Child<QToolButton>("jvImgProjectPlay"), Qt::LeftButton);
         ASSERT_TRUE(QTest::qWaitFor([&] { return !aTrace.Lines("open").isEmpty(); }, kWait));
         QTest::mouseClick(Child<QToolButton>("jvImgProjectPlay"), Qt::LeftButton);
       },
       "Aula 1@Resumo.mmrk", 1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.FName);
    TfrmOvrimoReader* w = Start();
    if (c.FBefore) c.FBefore(*w);
    TPlaybackTrace trace;
    QStringList shown;
    QObject::connect(w, &TfrmOvrimoReader::PresentationShown, [&](TfrmManager* aManager) {
      shown << QFileInfo(aManager->iMarkProject()->iFullName()).fileName();
    });
    c.FAsk(*w, trace);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown.isEmpty(); }, kWait))
        << FMessages.join(u'|').toStdString();
    ASSERT_TRUE(WaitPlaying());
    ASSERT_TRUE(RunQueued());
    EXPECT_EQ(shown, QStringList{c.FShown});
    EXPECT_FALSE(w->isOpening());
    EXPECT_EQ(trace.Lines("open").filter("open project=").size(), c.FOpenings) << trace.Text();
    EXPECT_EQ(trace.Lines("open abandoned").size(), c.FOpenings - 1) << trace.Text();
    EXPECT_EQ(Manager()->iProjectCount(), 1);
    EXPECT_EQ(Child<QLineEdit>("edtProjectName")->text(), FDir.filePath(c.FShown));
    ASSERT_TRUE(ReadersDone());
    EXPECT_EQ(WorkingCopies(), QStringList{c.FShown + ".jv001"});
    EXPECT_TRUE(FMessages.isEmpty()) << FMessages.join(u'|').toStdString();
    FWindow.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// Closing the main window while a large project is read closes it at once: the reading is
// abandoned, nothing is shown, and nothing is left beside the project.
TEST_F(MainWindow, ClosingTheWindowWhileAProjectIsReadClosesAtOnce) {
  const QString large = WriteProject(FDir.filePath("Grande@Aula.mmrk"), LargeProject(30));
  ASSERT_TRUE(QFile::copy(FDir.filePath("Aula 1.mp4"), FDir.filePath("Grande.mp4")));
  TfrmOvrimoReader* w = Start(Demo());
  ASSERT_TRUE(WaitPlaying());
  const QPointer<TfrmManager> lesson = Manager();
  QSignalSpy closed(w, &TfrmOvrimoReader::Closed);
  QSignalSpy shown(w, &TfrmOvrimoReader::PresentationShown);
  // The close comes from the event loop once the reading is under way (its working copy is
  // there), as the user's click on the title bar's close button would.
  bool asked = false;
  bool accepted = false;
  qsizetype closedAtOnce = -1;
  bool managerGone = false;
  QTimer poll;
  poll.setInterval(2);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (asked || !QFileInfo::exists(large + ".jv001")) return;
    asked = true;
    accepted = w->close();
    closedAtOnce = closed.size();
    managerGone = w->frmManager() == nullptr && lesson.isNull();
  });
  poll.start();
  Drop(Pages(), {QUrl::fromLocalFile(large)});
  ASSERT_TRUE(QTest::qWaitFor([&] { return asked; }, kWait));
  poll.stop();
  EXPECT_TRUE(accepted);
  EXPECT_EQ(closedAtOnce, 1);
  EXPECT_TRUE(managerGone);
  ASSERT_TRUE(ReadersDone());
  ASSERT_TRUE(RunQueued());
  EXPECT_EQ(closed.size(), 1);
  EXPECT_EQ(shown.size(), 0);
  EXPECT_TRUE(WorkingCopies().isEmpty()) << WorkingCopies().join(' ').toStdString();
}

// A project handed over never cuts an opening short: it waits, also for one that fails, and
// then opens; of several handed over meanwhile, the last one.
TEST_F(MainWindow, ProjectsHandedOverDuringAnOpeningWaitForItAndTheLastOpens) {
  const QString damaged = FDir.filePath("Cortado@Aula.mmrk");
  const QByteArray whole = ReadBytes(Demo());
  WriteBytes(damaged, whole.left(whole.size() / 2));
  TfrmOvrimoReader* w = Start();
  QStringList shown;
  QObject::connect(w, &TfrmOvrimoReader::PresentationShown, [&](TfrmManager* aManager) {
    shown << QFileInfo(aManager->iMarkProject()->iFullName()).fileName();
  });
  struct TCase {
    const char* FName;
    QString FFirst;
    QStringList FShown;
    int FMessages;
  };
  const TCase cases[] = {
      {"after one that opens", Anexo(), {"Anexo@Extra.mmrk", "Aula 1@Resumo.mmrk"}, 0},
      {"after one that fails", damaged, {"Aula 1@Resumo.mmrk"}, 1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.FName);
    shown.clear();
    FMessages.clear();
    {
      // Under way while the projects are handed over and their calls run.
      const TOpeningHeld held(c.FFirst);
      ASSERT_TRUE(held.isHeld());
      Drop(Pages(), {QUrl::fromLocalFile(c.FFirst)});
      ASSERT_TRUE(w->isOpening());
      for (const QString& handed : {Anexo(), Demo(), Anexo(), Demo()})
        w->OpenHandedProject(handed);
      ASSERT_TRUE(RunQueued());
      EXPECT_TRUE(w->isOpening());
      EXPECT_TRUE(shown.isEmpty());
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown.size() == c.FShown.size(); }, kWait))
        << shown.join(u'|').toStdString() << FMessages.join(u'|').toStdString();
    ASSERT_TRUE(WaitPlaying());
    ASSERT_TRUE(RunQueued());
    EXPECT_FALSE(w->isOpening());
    EXPECT_EQ(shown, c.FShown);
    EXPECT_EQ(FMessages.size(), c.FMessages) << FMessages.join(u'|').toStdString();
    EXPECT_EQ(Child<QLineEdit>("edtProjectName")->text(), Demo());
    ASSERT_TRUE(ReadersDone());
    // The lesson's copy alone (the one before it had the first number).
    ASSERT_EQ(WorkingCopies().size(), 1) << WorkingCopies().join(' ').toStdString();
    EXPECT_TRUE(WorkingCopies()[0].startsWith("Aula 1@Resumo.mmrk.jv"));
  }
}

TEST_F(MainWindow, AFailedOpeningKeepsTheLessonPlayingAndLeavesTheWindowUsable) {
  // The second project without its video, and a project that is not there at all.
  ASSERT_TRUE(QFile::remove(FDir.filePath("Anexo.mp4")));
  const QString failures[] = {Anexo(), FDir.filePath("Nada@Nenhum.mmrk")};
  TfrmOvrimoReader* w = Start(Demo());
  ASSERT_TRUE(WaitPlaying());
  const QString shown = Child<QLineEdit>("edtProjectName")->text();
  ASSERT_FALSE(shown.isEmpty());
  const QPointer<TfrmViewer> viewer = Manager()->Viewer();
  for (const QString& failure : failures) {
    SCOPED_TRACE(failure.toStdString());
    FMessages.clear();
    Drop(Pages(), {QUrl::fromLocalFile(failure)});
    // Told once the project has been read (or found missing).
    ASSERT_TRUE(QTest::qWaitFor([&] { return !FMessages.isEmpty(); }, kWait));
    ASSERT_TRUE(RunQueued());
    EXPECT_EQ(FMessages.size(), 1) << FMessages.join(u'|').toStdString();
    // The lesson under way goes on as it was.
    EXPECT_EQ(Child<QLineEdit>("edtProjectName")->text(), shown);
    EXPECT_EQ(Manager()->iProjectCount(), 1);
    EXPECT_EQ(Manager()->Viewer(), viewer.data());
    EXPECT_EQ(w->iFMMRKName(), Demo());
    EXPECT_EQ(WorkingCopies(), QStringList{"Aula 1@Resumo.mmrk.jv001"})
        << WorkingCopies().join(' ').toStdString();
  }
  // Usable: the next opening works, and replaces the lesson.
  const QPointer<TfrmManager> before = Manager();
  ASSERT_TRUE(Drop(Pages(), {QUrl::fromLocalFile(Demo())}));
  ASSERT_TRUE(QTest::qWaitFor([&] { return before.isNull(); }, kWait));
  ASSERT_TRUE(WaitPlaying());
  EXPECT_TRUE(viewer.isNull() || viewer != Manager()->Viewer());
}

// With nothing presented, a failed opening shows nothing of the project.
TEST_F(MainWindow, AFailedFirstOpeningShowsNothingOfTheProject) {
  Start();
  Drop(Pages(), {QUrl::fromLocalFile(FDir.filePath("Nada@Nenhum.mmrk"))});
  ASSERT_TRUE(QTest::qWaitFor([&] { return !FMessages.isEmpty(); }, kWait));
  ASSERT_TRUE(RunQueued());
  EXPECT_EQ(FMessages.size(), 1) << FMessages.join(u'|').toStdString();
  EXPECT_EQ(Child<QLineEdit>("edtProjectName")->text(), "");
  EXPECT_EQ(Child<QPlainTextEdit>("mmoProjectText")->toPlainText(), "");
  EXPECT_EQ(Child<QLabel>("lblProjectMidiaExt")->text(),
            ""); // nothing like ".EXT" without a project
  EXPECT_EQ(Manager()->iProjectCount(), 0);
  EXPECT_EQ(Manager()->Viewer(), nullptr);
  EXPECT_TRUE(WorkingCopies().isEmpty()) << WorkingCopies().join(' ').toStdString();
  // "Opções do projeto" has nothing to show, and says so.
  ShowPage("tsProjeto");
  EXPECT_FALSE(Child<QPushButton>("btnProjectOptions")->isEnabled());
  QString modal;
  WithModal([&] { QTest::mouseClick(Child<QPushButton>("btnProjectOptions"), Qt::LeftButton); },
            [&](QWidget* aModal) { modal = aModal ? aModal->objectName() : "none"; });
  EXPECT_EQ(modal, "none");
}

// The button is enabled only while a presentation shows a project: before the first, and once
// the presentation has closed, it has nothing to open.
TEST_F(MainWindow, ProjectOptionsShowsTheDetailsWindowModallyOnceAProjectWasShown) {
  Start();
  ShowPage("tsProjeto");
  auto* options = Child<QPushButton>("btnProjectOptions");
  EXPECT_FALSE(options->isEnabled());
  QString modal;
  WithModal([&] { QTest::mouseClick(options, Qt::LeftButton); },
            [&](QWidget* aModal) { modal = aModal ? aModal->objectName() : "none"; });
  EXPECT_EQ(modal, "none");
  Drop(Pages(), {QUrl::fromLocalFile(Demo())});
  ASSERT_TRUE(WaitPlaying());
  EXPECT_TRUE(options->isEnabled());
  WithModal([&] { QTest::mouseClick(options, Qt::LeftButton); },
            [&](QWidget* aModal) { modal = aModal ? aModal->objectName() : "none"; });
  EXPECT_EQ(modal, "frmAuxProject");
  EXPECT_FALSE(Manager()->AuxProject()->isVisible());

  // The presentation ends with the viewer closed: nothing left to show.
  QPointer<TfrmViewer> viewer = Manager()->Viewer();
  viewer->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_TRUE(QTest::qWaitFor([&] { return viewer.isNull(); }, kWait));
  EXPECT_FALSE(options->isEnabled());
}

// ---- Closing --------------------------------------------------------------------------------

TEST_F(MainWindow, ClosingTheMainWindowClosesThePresentationAndItsWorkingCopies) {
  TfrmOvrimoReader* w = Start(Demo());
  ASSERT_TRUE(WaitPlaying());
  ASSERT_FALSE(WorkingCopies().isEmpty());
  QPointer<TfrmViewer> viewer = Manager()->Viewer();
  QSignalSpy closed(w, &TfrmOvrimoReader::Closed);
  QTest::mouseClick(Child<QToolButton>("btnCloseForm"), Qt::LeftButton);
  EXPECT_FALSE(w->isVisible());
  EXPECT_EQ(closed.size(), 1);
  EXPECT_EQ(w->frmManager(), nullptr);
  EXPECT_TRUE(viewer.isNull());
  EXPECT_TRUE(WorkingCopies().isEmpty()) << WorkingCopies().join(' ').toStdString();
  EXPECT_TRUE(QFile::exists(Ini()));
}

// Ctrl+Q ends the program from each of its windows as the close button does: the presentation
// closes with it and its working copies go. A media key typed in the main window acts on the
// lesson as in the viewer.
TEST_F(MainWindow, CtrlQInAnyWindowClosesTheProgramAndItsWorkingCopies) {
  const struct {
    const char* FName;
    std::function<QWidget*(TfrmManager*)> FWindow;
  } windows[] = {
      {"main window", [this](TfrmManager*) { return static_cast<QWidget*>(FWindow.get()); }},
      {"viewer", [](TfrmManager* aManager) { return static_cast<QWidget*>(aManager->Viewer()); }},
      {"panel",
       [](TfrmManager* aManager) { return static_cast<QWidget*>(aManager->Acompanhamento()); }},
  };
  for (const auto& window : windows) {
    SCOPED_TRACE(window.FName);
    TfrmOvrimoReader* w = Start(Demo());
    ASSERT_TRUE(WaitPlaying());
    ASSERT_FALSE(WorkingCopies().isEmpty());
    QPointer<TfrmViewer> viewer = Manager()->Viewer();
    QWidget* typedIn = window.FWindow(Manager());
    typedIn->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(typedIn));
    TypeKey(typedIn, Qt::Key_MediaPause);
    EXPECT_EQ(viewer->Player()->State(), TPasLibVlcPlayer::TPlayerState::Paused);
    QSignalSpy closed(w, &TfrmOvrimoReader::Closed);
    TypeKey(typedIn, Qt::Key_Q, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !closed.isEmpty(); }, kWait));
    EXPECT_EQ(closed.size(), 1);
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(viewer.isNull());
    EXPECT_TRUE(WorkingCopies().isEmpty()) << WorkingCopies().join(' ').toStdString();
  }
}

// ---- The title-bar frame --------------------------------------------------------------------

TEST_F(MainWindow, DoubleClickingTheTitleTwiceGivesTheBorderBack) {
  TfrmOvrimoReader* w = Start();
  const QPoint place = w->pos();
  EXPECT_FALSE(w->windowFlags().testFlag(Qt::FramelessWindowHint));
  QTest::mouseDClick(Child("Titulo"), Qt::LeftButton);
  EXPECT_TRUE(w->windowFlags().testFlag(Qt::FramelessWindowHint));
  EXPECT_TRUE(w->isVisible());
  QTest::mouseDClick(Child("Titulo"), Qt::LeftButton);
  EXPECT_FALSE(w->windowFlags().testFlag(Qt::FramelessWindowHint));
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(w->pos(), place);
  // Other buttons do nothing.
  QTest::mouseDClick(Child("Titulo"), Qt::RightButton);
  EXPECT_FALSE(w->windowFlags().testFlag(Qt::FramelessWindowHint));
}

// ---- Languages ------------------------------------------------------------------------------

TEST_F(MainWindow, SwitchingToEnglishRetranslatesThisWindowAndThePresentationAtOnce) {
  Start(Demo());
  ASSERT_TRUE(WaitPlaying());
  TfrmViewer* viewer = Manager()->Viewer();
  ShowPage("tsConfig");
  ChooseLanguage(1);
  EXPECT_EQ(TabCaptions(),
            QStringList({"Project", "Advertising", "Settings", "Donation", "About"}));
  EXPECT_EQ(Child<QComboBox>("cbbLanguage")->itemText(0), "Portuguese");
  EXPECT_EQ(Child<QComboBox>("cbbLanguage")->currentIndex(), 1);
  EXPECT_EQ(Child<QPushButton>("btnOpenProject")->text(), "Open project");
  EXPECT_EQ(Manager()->iLanguageIndex(), 1);
  EXPECT_EQ(viewer->findChild<QToolButton*>("jvImgPlay")->toolTip(), "Play (Space)");
  EXPECT_EQ(Child<QLabel>("jvLblElogio")->text(), "Excellent");
  // A new opening keeps the language: the new manager's, not the one the drop replaced.
  const QPointer<TfrmManager> first = Manager();
  ASSERT_TRUE(Drop(Pages(), {QUrl::fromLocalFile(Anexo())}));
  ASSERT_TRUE(QTest::qWaitFor([&] { return first.isNull(); }, kWait));
  ASSERT_TRUE(WaitPlaying());
  EXPECT_EQ(Manager()->iMarkProject()->iFullName(), Anexo());
  EXPECT_EQ(Manager()->iLanguageIndex(), 1);
  EXPECT_EQ(Manager()->Viewer()->findChild<QToolButton*>("jvImgPlay")->toolTip(), "Play (Space)");
  ChooseLanguage(0);
  EXPECT_EQ(Pages()->tabText(0), "Projeto");
  EXPECT_EQ(Manager()->Viewer()->findChild<QToolButton*>("jvImgPlay")->toolTip(),
            "Reproduzir (Espaço)");
}

// A Portuguese start speaks Portuguese in the open dialog too, Qt's own buttons included, from
// the very first start; its filter follows the language.
TEST_F(MainWindow, TheOpenDialogSpeaksTheLanguageFromTheFirstStart) {
  const bool qtPortuguese =
      QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/qtbase_pt_BR.qm");
  Start();
  ASSERT_EQ(Child<QComboBox>("cbbLanguage")->currentIndex(), 0);
  struct Case {
    int language;
    QString filter, cancel;
  };
  const Case cases[] = {{0, "Arquivo MMRK (*.mmrk)", qtPortuguese ? "Cancelar" : "Cancel"},
                        {1, "MMRK file (*.mmrk)", "Cancel"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    ShowPage("tsConfig");
    ChooseLanguage(c.language);
    ShowPage("tsProjeto");
    QStringList filters;
    QString cancel;
    ASSERT_NO_FATAL_FAILURE(
        WithModal([&] { QTest::mouseClick(Child<QPushButton>("btnOpenProject"), Qt::LeftButton); },
                  [&](QWidget* aModal) {
                    auto* dialog = qobject_cast<QFileDialog*>(aModal);
                    ASSERT_NE(dialog, nullptr);
                    filters = dialog->nameFilters();
                    auto* buttons = dialog->findChild<QDialogButtonBox*>();
                    ASSERT_NE(buttons, nullptr);
                    cancel = buttons->button(QDialogButtonBox::Cancel)->text();
                  }));
    EXPECT_EQ(filters, QStringList{c.filter});
    EXPECT_EQ(cancel, c.cancel);
  }
}

// No text of the main window stays in Portuguese, nor reads in English as it did in
// Portuguese but names, numbers and addresses.
TEST_F(MainWindow, EnglishIsCompleteOnScreen) {
  TfrmOvrimoReader* w = Start();
  const QMap<QString, QString> portuguese = VisibleTexts(w);
  ChooseLanguage(1);
  const auto messages = EnglishMessages(QString(OD_SOURCE_DIR) + "/translations/en-us.ts");
  ASSERT_GT(messages.size(), 30);
  QStringList same{"Ovrimo Dezire",
                   "Ovrimo",
                   "X",
                   "R$",
                   ",",
                   "00",
                   "100",
                   Child<QLineEdit>("edtURL")->text(),
                   Child<QLabel>("jvLabelVersao")->text()};
  EXPECT_EQ(QStringList(), Untranslated(portuguese, VisibleTexts(w), messages, same));
  EXPECT_EQ(Child<QLabel>("lblParaODesenvolvedor")->text(), "to the developer");
  EXPECT_EQ(Child<QLabel>("lbl3")->text(), "Why donate?");
}

// Every control a user can reach with the keyboard or the mouse has a name a screen reader says,
// in the main window and in the presentation's windows, in both languages.
TEST_F(MainWindow, EveryControlHasAnAccessibleName) {
  TfrmOvrimoReader* w = Start(Demo());
  ASSERT_TRUE(WaitPlaying()) << FMessages.join(u'|').toStdString();
  for (int language : {0, 1}) {
    ChooseLanguage(language);
    for (QWidget* window : QList<QWidget*>{w, Manager()->Viewer(), Manager()->Acompanhamento()}) {
      SCOPED_TRACE(window->objectName().toStdString() + " in language " + std::to_string(language));
      EXPECT_EQ(UnnamedControls(window), QStringList());
    }
  }
}

// A screen reader finds the program's windows as frames, and every control of each is reached
// with Tab and Shift+Tab alone, round and back: the viewer's bar too, which a click never gives
// the focus to, and the panel's list, whose Tab once walked its cells for ever.
TEST_F(MainWindow, EveryWindowIsAFrameWalkedRoundWithTheKeyboard) {
  TfrmOvrimoReader* w = Start(Demo());
  ASSERT_TRUE(WaitPlaying()) << FMessages.join(u'|').toStdString();
  struct TCase {
    QWidget* window;
    QStringList controls;
  };
  const QList<TCase> cases{
      {w,
       {"btnCloseForm", "mmoProjectText", "jvImgProjectPlay", "chkProjectAutoPlay",
        "btnProjectOptions", "btnOpenProject", "btnRecentProjects", "pgc1 tabs"}},
      {Manager()->Viewer(),
       {"advTrckBrMediaTrack", "btnMute", "trkVolume", "jvImgFirst", "jvImgPrior", "jvImgPlay",
        "jvImgPause", "jvImgNext", "jvImgLast", "btnRepeat"}},
      {Manager()->Acompanhamento(),
       {"jvstrngrdAcompanhaMark/QTableView", "mmoAcompanhaMarkText", "pgcAcompanha tabs"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.window->objectName().toStdString());
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(c.window);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->role(), QAccessible::Window);
    EXPECT_EQ(face->text(QAccessible::Name), c.window->windowTitle());
    ExpectTabRounds(c.window, c.controls);
  }
}

// Ctrl+Tab and Ctrl+Shift+Tab turn the main window's pages wherever the focus is, the title
// bar's close button (where it starts) included.
TEST_F(MainWindow, CtrlTabTurnsThePagesFromTheTitleBarToo) {
  TfrmOvrimoReader* w = Start();
  auto* pages = Child<QTabWidget>("pgc1");
  auto* close = Child<QWidget>("btnCloseForm");
  w->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w));
  for (QWidget* from : {close, static_cast<QWidget*>(pages->tabBar())}) {
    SCOPED_TRACE(from->objectName().toStdString());
    pages->setCurrentIndex(0);
    from->setFocus();
    ASSERT_TRUE(from->hasFocus());
    TypeKey(from, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(pages->currentIndex(), 1);
    TypeKey(from->hasFocus() ? from : QApplication::focusWidget(), Qt::Key_Backtab,
            Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(pages->currentIndex(), 0);
  }
}

// ---- Donation and about ---------------------------------------------------------------------

TEST_F(MainWindow, TheDonationTabTogglesItsTextAndTheButtonSavesTheSettingsBeforeTheMakersPage) {
  Start();
  ShowPage("tsDoacao");
  auto* reasons = Child<QPlainTextEdit>("mmoDoacao");
  auto* whyDonate = Child<QLabel>("lbl3");
  EXPECT_FALSE(reasons->isVisible());
  QTest::mouseClick(whyDonate, Qt::LeftButton);
  EXPECT_TRUE(reasons->isVisible());
  EXPECT_FALSE(reasons->toPlainText().isEmpty());
  EXPECT_TRUE(reasons->isReadOnly());
  QTest::mouseClick(whyDonate, Qt::LeftButton);
  EXPECT_FALSE(reasons->isVisible());

  auto* donate = Child<QPushButton>("btnadvglass1");
  EXPECT_EQ(donate->text(), "D O A R");
  Rate(33);
  QTest::mouseClick(donate, Qt::LeftButton);
  if (Child<QLineEdit>("edtURL")->text().isEmpty()) {
    // A build that names no maker's site: the button says so and does nothing.
    EXPECT_FALSE(donate->isEnabled());
    EXPECT_FALSE(donate->toolTip().isEmpty());
    EXPECT_TRUE(FShell.isEmpty()) << FShell.join(u'|').toStdString();
    EXPECT_FALSE(QFile::exists(Ini()));
  } else {
    // The rating is written before the browser takes the user to the donation page.
    EXPECT_TRUE(donate->isEnabled());
    EXPECT_EQ(FShell.size(), 1) << FShell.join(u'|').toStdString();
    const QSettings ini(Ini(), QSettings::IniFormat);
    EXPECT_EQ(ini.value("Nota/Nota").toString(), "33");
  }
}

TEST_F(MainWindow, TheAboutTabShowsTheVersionTheScrollingTitleAndTheUpdateState) {
  Start();
  ShowPage("tsSobre");
  TVersionTable table;
  ReadVersionInfo(QCoreApplication::applicationFilePath(), table);
  const QString version = GetVersionValue("FileVersion", table);
  EXPECT_FALSE(version.isEmpty());
  EXPECT_NE(version, "None");
  EXPECT_EQ(Child<QLabel>("jvLabelVersao")->text(), version);
  EXPECT_FALSE(Child<QPlainTextEdit>("cxMemoNoticias")->toPlainText().isEmpty());
  auto* title = Child<TMarqueeLabel>("jvbLabelProject");
  EXPECT_EQ(title->Text(), "Ovrimo Dezire");
  FWindow->activateWindow();
  EXPECT_TRUE(QTest::qWaitFor([&] { return title->isScrolling(); }, kWait));
  // Behind another window (the viewer, say) it stands still, and goes on when it is back.
  QWidget other;
  other.show();
  other.activateWindow();
  EXPECT_TRUE(QTest::qWaitFor([&] { return !title->isScrolling(); }, kWait));
  FWindow->activateWindow();
  EXPECT_TRUE(QTest::qWaitFor([&] { return title->isScrolling(); }, kWait));
  const int before = title->Offset();
  EXPECT_TRUE(QTest::qWaitFor([&] { return title->Offset() != before; }, kWait));
  auto* update = Child<QPushButton>("btnAtualizar");
  QString whyNot;
  EXPECT_EQ(update->isEnabled(), UpdatesConfigured(&whyNot));
  if (!update->isEnabled()) {
    EXPECT_EQ(update->toolTip(), whyNot);
  }
  // A hidden tab does not scroll.
  ShowPage("tsConfig");
  EXPECT_FALSE(title->isScrolling());
}

// ---- The command line -------------------------------------------------------------------------

TEST(CommandLine, OurOptionsQtsOptionsAndTheRest) {
  struct TCase {
    QList<QByteArray> args;
    TCommandLine::TAction action;
    QString project;
    QString wrong;
  };
  const TCase cases[] = {
      {{}, TCommandLine::Run, "", ""},
      {{"a b@c.mmrk"}, TCommandLine::Run, "a b@c.mmrk", ""},
      {{"p.mmrk", "q.mmrk"}, TCommandLine::Run, "p.mmrk", ""},
      {{"--help"}, TCommandLine::Help, "", ""},
      {{"-platform", "xcb", "--keys"}, TCommandLine::Keys, "", ""},
      {{"p.mmrk", "--version"}, TCommandLine::Version, "p.mmrk", ""},
      {{"-platform", "offscreen", "p.mmrk"}, TCommandLine::Run, "p.mmrk", ""},
      {{"--platform=offscreen", "-reverse", "p.mmrk"}, TCommandLine::Run, "p.mmrk", ""},
      {{"-display", ":1", "-style", "fusion"}, TCommandLine::Run, "", ""},
      {{"-x"}, TCommandLine::Refuse, "", "-x"},
      {{"p.mmrk", "--play"}, TCommandLine::Refuse, "p.mmrk", "--play"},
      {{"-"}, TCommandLine::Refuse, "", "-"},
      {{"-reverse=1"}, TCommandLine::Refuse, "", "-reverse=1"},
      {{"--", "-odd.mmrk"}, TCommandLine::Run, "-odd.mmrk", ""},
  };
  for (const TCase& c : cases) {
    std::vector<const char*> argv{"ovrimo-dezire"};
    for (const QByteArray& a : c.args)
      argv.push_back(a.constData());
    const TCommandLine line = ParseCommandLine(int(argv.size()), argv.data());
    SCOPED_TRACE(QByteArrayList(c.args).join(' ').toStdString());
    EXPECT_EQ(line.action, c.action);
    EXPECT_EQ(line.project, c.project);
    EXPECT_EQ(line.wrongArgument, c.wrong);
  }
}

// Qt reads the value of its options only as the next argument: an option written with "=" is
// split, so that "--platform=offscreen" chooses the platform instead of being dropped.
TEST(CommandLine, QtOptionsWithAnEqualsSignReachQtSplit) {
  struct TCase {
    QList<QByteArray> args;
    QList<QByteArray> qt; // what Qt is given after the program's name
  };
  const TCase cases[] = {
      {{"--platform=offscreen"}, {"-platform", "offscreen"}},
      {{"-platform=offscreen", "p.mmrk"}, {"-platform", "offscreen", "p.mmrk"}},
      {{"-platform", "offscreen"}, {"-platform", "offscreen"}},
      {{"--style=fusion", "-display=:1"}, {"-style", "fusion", "-display", ":1"}},
      {{"--platform="}, {"-platform", ""}},
      {{"-platform=xcb:a=b"}, {"-platform", "xcb:a=b"}},
      // Not Qt's value options, or after "--": kept as they stand.
      {{"-reverse", "a=b.mmrk"}, {"-reverse", "a=b.mmrk"}},
      {{"--", "--platform=x.mmrk"}, {"--", "--platform=x.mmrk"}},
      {{"--help"}, {"--help"}},
  };
  for (const TCase& c : cases) {
    std::vector<const char*> argv{"ovrimo-dezire"};
    for (const QByteArray& a : c.args)
      argv.push_back(a.constData());
    SCOPED_TRACE(QByteArrayList(c.args).join(' ').toStdString());
    TQtArguments qt(int(argv.size()), argv.data());
    QList<QByteArray> got;
    for (int i = 1; i < qt.argc(); ++i)
      got << QByteArray(qt.argv()[i]);
    EXPECT_EQ(got, c.qt);
    EXPECT_EQ(QByteArray(qt.argv()[0]), QByteArray("ovrimo-dezire"));
    EXPECT_EQ(qt.argv()[qt.argc()], nullptr);
  }
}

} // namespace

} // namespace od
