// Following the links of point notes the walk reaches: by their index, and a mark link into the
// project stack on top of the project it came from. A real manager with its windows, real
// libvlc (dummy outputs) on Qt's offscreen platform, real project and media files.

#include "../support/ConfigFolder.h"
#include "../support/Files.h"
#include "../support/GridClicks.h"
#include "../support/Openings.h"
#include "../support/PlaybackTrace.h"
#include "../support/ProjectBuilder.h"
#include "../support/Recorders.h"
#include "common/Shell.h"
#include "playback/TFullScreenOverlay.h"
#include "playback/TPasLibVlcPlayer.h"
#include "playback/TfrmViewer.h"
#include "presentation/TfrmManager.h"
#include "windows/TStringGrid.h"
#include "windows/TfrmAcompanhamento.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace od {

namespace {

constexpr int kWait = 20000; // ms; far beyond what any step takes on an idle machine

class Links : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(FDir.isValid());
    ASSERT_TRUE(FConfig.isValid());
  }
  void TearDown() override {
    FManager.FormClose();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(ReadersDone());
    EXPECT_TRUE(FMessages.texts.isEmpty()) << FMessages.texts.join('\n').toStdString();
  }
  // Project aName@Set.mmrk with a copy of the ten-second clip as its media; its path.
  QString Project(const QString& aName, const TProjectSpec& aSpec) {
    const QString path = WriteProject(FDir.filePath(aName + "@Set.mmrk"), aSpec);
    QFile::copy(OD_TEST_DATA "/media/clip10.mp4", FDir.filePath(aName + "." + aSpec.ext));
    return path;
  }
  QStringList Lines(const QString& aEvent) const { return FTrace.Lines(aEvent); }
  QString Top() const {
    return FManager.iMarkProject() ? QFileInfo(FManager.iMarkProject()->iFullName()).fileName()
                                   : QString();
  }

  QTemporaryDir FDir;
  TConfigFolder FConfig;
  TMessageRecorder FMessages;
  TShellRecorder FShell;
  TPlaybackTrace FTrace;
  TfrmManager FManager;
};

// The panel and the box over the video name a link by its index: each row and each button
// follows its own link, in any order.
TEST_F(Links, ALinkIsFollowedByItsIndex) {
  TProjectSpec spec;
  spec.marks = {{"A", 1000, 4000}};
  spec.groups = {PlayList({"A"})};
  spec.notes = {{"Nota",
                 1500,
                 2000,
                 {{"Um", "https://example.org/um", "", "URL", false},
                  {"Dois", "https://example.org/dois", "", "URL", false},
                  {"Três", "https://example.org/tres", "", "URL", false}}}};
  ASSERT_TRUE(Opened(FManager, Project("Aula", spec)));
  FManager.ProjectShow(0, true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !Lines("note").isEmpty(); }, kWait)) << FTrace.Text();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(FManager.Acompanhamento()));
  const TStringGrid& grid = FManager.Acompanhamento()->LinkGrid();
  for (int row : {2, 1, 3, 4})
    DoubleClickRow(grid, row);
  TFullScreenOverlay* box = FManager.Viewer()->NoteOverlay();
  for (int link : {2, 0, 3, -1})
    emit box->LinkActivated(link);
  QStringList asked;
  for (const TShellRequest& request : std::as_const(FShell.requests))
    asked << request.arguments.join(' ');
  EXPECT_EQ(asked, QStringList({"https://example.org/dois", "https://example.org/um",
                                "https://example.org/tres", "https://example.org/tres",
                                "https://example.org/um"}));
}

// A mark link opens its project on top of the project whose note it is in. When that project
// has gone (played to its end and handed back) before the linked one has been read, the link
// goes with it: the opening is abandoned, nothing lands on the project below, which plays on.
TEST_F(Links, AMarkLinkOfAProjectThatHasGoneIsAbandoned) {
  // Dois is large and its file held, so that it is still being read when Um has gone.
  const QString dois = Project("Dois", LargeProject(30));
  TOpeningHeld held(dois);
  ASSERT_TRUE(held.isHeld());
  TProjectSpec um;
  um.marks = {{"B", 3000, 4000}};
  um.notes = {{"Segue", 3600, 3700, {{"Dois", "Dois@Set.mmrk", "M0", "MARK", true}}}};
  Project("Um", um);
  TProjectSpec home;
  home.marks = {{"A", 1000, 2000}, {"C", 6000, 9000}};
  home.groups = {PlayList({"A", "C"})};
  home.notes = {{"Vai", 1200, 1300, {{"Um", "Um@Set.mmrk", "B", "MARK", true}}}};
  ASSERT_TRUE(Opened(FManager, Project("Home", home)));
  FManager.ProjectShow(0, true);

  // Home's note opens Um, whose note asks for Dois.
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return Lines("open project=\"Dois@Set.mmrk\"").size() == 1; }, kWait))
      << FTrace.Text();
  EXPECT_EQ(Top(), "Um@Set.mmrk");
  EXPECT_TRUE(FManager.isOpening());
  // Um goes on to the end of its mark, and hands back to Home.
  FManager.Viewer()->TogglePause();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !Lines("pop").isEmpty(); }, kWait)) << FTrace.Text();
  EXPECT_EQ(Lines("pop"), QStringList{"pop id=1"});
  held.Release();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !FManager.isOpening(); }, 3 * kWait)) << FTrace.Text();
  ASSERT_TRUE(ReadersDone());
  QCoreApplication::processEvents();
  EXPECT_EQ(Lines("open abandoned"), QStringList{"open abandoned project=\"Dois@Set.mmrk\""});
  EXPECT_EQ(FManager.iProjectCount(), 1);
  EXPECT_EQ(Top(), "Home@Set.mmrk");
  EXPECT_TRUE(FManager.iMarkProject()->iMarkInfo()->iPlaying());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !Lines("mark index=1").isEmpty(); }, kWait))
      << FTrace.Text();
  EXPECT_TRUE(FManager.Viewer()->Player()->IsPlay());
}

} // namespace

} // namespace od
