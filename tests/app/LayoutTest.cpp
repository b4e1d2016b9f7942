// The windows on one screen, as Qt's offscreen platform makes it from the JSON file named in
// QT_QPA_PLATFORM ("offscreen:configfile=..."): its size and its density (logicalDpi over
// logicalBaseDpi gives Qt's scale factor, as Xft.dpi does under X11). The scale is fixed for
// the whole process, so CTest runs this program once per screen (tests/app/CMakeLists.txt);
// OD_SCREEN names the screen ("1366x768@144") and OD_MINIMISED whether the layout should
// minimise the main window on it. No position file exists at the start of any case.

#include "../support/ConfigFolder.h"
#include "../support/Demo.h"
#include "app/TfrmOvrimoReader.h"
#include "common/Messages.h"
#include "playback/TMediaTrackBar.h"
#include "playback/TPasLibVlcPlayer.h"
#include "playback/TfrmViewer.h"
#include "presentation/TfrmManager.h"
#include "windows/TLanguages.h"
#include "windows/TStringGrid.h"
#include "windows/TfrmAcompanhamento.h"
#include "windows/TfrmAuxProject.h"
#include "windows/TfrmSlideView.h"
#include "windows/WindowLayout.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSettings>
#include <QSlider>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>
#include <utility>

namespace od {

namespace {

constexpr int kWait = 15000; // ms; far beyond what any step takes on an idle machine

struct TScreenCase {
  QSize pixels;
  int dpi = 96;
  bool minimised = false;
};

TScreenCase ScreenCase() {
  TScreenCase screen;
  const QRegularExpression form(QStringLiteral("^(\\d+)x(\\d+)@(\\d+)$"));
  const QRegularExpressionMatch match = form.match(qEnvironmentVariable("OD_SCREEN"));
  if (match.hasMatch()) {
    screen.pixels = QSize(match.captured(1).toInt(), match.captured(2).toInt());
    screen.dpi = match.captured(3).toInt();
  }
  screen.minimised = qEnvironmentVariable("OD_MINIMISED") == QStringLiteral("1");
  return screen;
}

QRect Area() {
  return QGuiApplication::primaryScreen()->availableGeometry();
}

// aWindow's frame: where it stands on the screen, the window manager's border included.
QRect Frame(const QWidget* aWindow) {
  return aWindow->frameGeometry();
}

// aChild's rectangle in aWindow's coordinates.
QRect Within(const QWidget* aChild, const QWidget* aWindow) {
  return QRect(aChild->mapTo(aWindow, QPoint(0, 0)), aChild->size());
}

// aChild is shown, has a size and lies wholly inside aWindow.
void ExpectShownInside(const QWidget* aChild, const QWidget* aWindow) {
  ASSERT_NE(aChild, nullptr);
  const QString name = aChild->objectName();
  EXPECT_TRUE(aChild->isVisibleTo(aWindow)) << name.toStdString();
  EXPECT_FALSE(aChild->size().isEmpty()) << name.toStdString();
  EXPECT_TRUE(aWindow->rect().contains(Within(aChild, aWindow)))
      << name.toStdString() << " at " << testing::PrintToString(Within(aChild, aWindow)) << " in "
      << testing::PrintToString(aWindow->rect());
}

// A label whose whole text shows.
void ExpectWholeText(const QLabel* aLabel) {
  EXPECT_GE(aLabel->contentsRect().width(), aLabel->fontMetrics().horizontalAdvance(aLabel->text()))
      << aLabel->objectName().toStdString() << " \"" << aLabel->text().toStdString() << '"';
}

class ScreenLayout : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(FDir.isValid());
    ASSERT_TRUE(FConfig.isValid());
    FOldMessages =
        SetMessageHandler([this](const TMessage& aMessage) { FMessages << aMessage.text; });
    TLanguages::SetFolder(OD_LANGS_DIR);
    // The demo, with its folder of slides.
    ASSERT_TRUE(CopyDemo(FDir.path()));
  }
  void TearDown() override {
    FWindow.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    TLanguages::Select(0);
    TLanguages::SetFolder(QString());
    SetMessageHandler(FOldMessages);
  }

  QString Demo() const { return FDir.filePath("Aula 1@Resumo.mmrk"); }
  QString PlaceFile(const char* aName) const {
    return FConfig.filePath(QString("ovrimo-dezire/") + aName);
  }

  // The main window as the program starts it, and, with a project, the presentation shown.
  TfrmOvrimoReader* Start(const QString& aProject = QString()) {
    FWindow = std::make_unique<TfrmOvrimoReader>(aProject);
    FWindow->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(FWindow.get()));
    if (!aProject.isEmpty()) {
      EXPECT_TRUE(QTest::qWaitFor(
          [&] { return Manager() && Manager()->Viewer() && Manager()->Viewer()->isVisible(); },
          kWait))
          << FMessages.join(u'|').toStdString();
    }
    QCoreApplication::processEvents();
    return FWindow.get();
  }
  TfrmManager* Manager() const { return FWindow->frmManager(); }

  QTemporaryDir FDir;
  TConfigFolder FConfig;
  TMessageHandler FOldMessages;
  QStringList FMessages;
  std::unique_ptr<TfrmOvrimoReader> FWindow;
};

} // namespace

TEST_F(ScreenLayout, TheScreenIsTheOneAskedFor) {
  const TScreenCase screen = ScreenCase();
  ASSERT_FALSE(screen.pixels.isEmpty()) << "OD_SCREEN is not set";
  const double scale = screen.dpi / 96.0;
  const QScreen* primary = QGuiApplication::primaryScreen();
  EXPECT_DOUBLE_EQ(primary->devicePixelRatio(), scale);
  // Device pixels over the scale, give or take the rounding of an edge.
  EXPECT_NEAR(primary->geometry().width(), screen.pixels.width() / scale, 1.0);
  EXPECT_NEAR(primary->geometry().height(), screen.pixels.height() / scale, 1.0);
}

TEST_F(ScreenLayout, BeforeAPresentationTheMainWindowStandsWhollyInTheBottomRightCorner) {
  TfrmOvrimoReader* w = Start();
  const QRect area = Area();
  const QRect frame = Frame(w);
  EXPECT_TRUE(area.contains(frame)) << testing::PrintToString(frame);
  EXPECT_EQ(frame.right(), area.right());
  EXPECT_EQ(frame.bottom(), area.bottom());
  // Its fixed size never squeezes what its pages hold.
  EXPECT_GE(w->width(), w->minimumSizeHint().width());
  EXPECT_GE(w->height(), w->minimumSizeHint().height());
}

TEST_F(ScreenLayout, APresentationPutsEveryWindowWhollyOnTheScreenWithNoneHidingAnother) {
  const TScreenCase screen = ScreenCase();
  TfrmOvrimoReader* w = Start(Demo());
  TfrmManager* manager = Manager();
  ASSERT_NE(manager, nullptr);
  TfrmAcompanhamento* panel = manager->Acompanhamento();
  TfrmViewer* viewer = manager->Viewer();
  ASSERT_NE(panel, nullptr);
  ASSERT_NE(viewer, nullptr);
  const QRect area = Area();

  EXPECT_EQ(w->isMinimized(), screen.minimised);
  // Minimised or not, the main window has not left its corner.
  EXPECT_EQ(Frame(w).right(), area.right());
  EXPECT_EQ(Frame(w).bottom(), area.bottom());
  for (const QWidget* window : std::initializer_list<const QWidget*>{w, panel, viewer})
    EXPECT_TRUE(area.contains(Frame(window)))
        << window->objectName().toStdString() << " " << testing::PrintToString(Frame(window));
  EXPECT_FALSE(Frame(panel).intersects(Frame(viewer)))
      << testing::PrintToString(Frame(panel)) << " " << testing::PrintToString(Frame(viewer));
  if (!w->isMinimized()) {
    EXPECT_FALSE(Frame(w).intersects(Frame(panel))) << testing::PrintToString(Frame(w));
    EXPECT_FALSE(Frame(w).intersects(Frame(viewer))) << testing::PrintToString(Frame(w));
  }

  // The viewer's controls, every one whole, and the length readable.
  for (const char* name : {"jvImgFirst", "jvImgPrior", "jvImgPlay", "jvImgPause", "jvImgNext",
                           "jvImgLast", "btnRepeat", "btnMute", "trkVolume", "advTrckBrMediaTrack",
                           "lblTrackBeginTime", "lblTrackPositionTime", "lblTrackFinalTime"})
    ExpectShownInside(viewer->findChild<QWidget*>(name), viewer);
  const auto* length = viewer->findChild<QLabel*>("lblTrackFinalTime");
  ASSERT_NE(length, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return length->text() != "00:00:00"; }, kWait));
  for (const char* name : {"lblTrackBeginTime", "lblTrackPositionTime", "lblTrackFinalTime"})
    ExpectWholeText(viewer->findChild<QLabel*>(name));
  // The picture keeps a useful size.
  const QWidget* video = viewer->findChild<QWidget*>("pnlVideo");
  ASSERT_NE(video, nullptr);
  ExpectShownInside(video, viewer);

  // The panel: the mark page, then the note page with its text and its links.
  for (const char* name :
       {"jvstrngrdAcompanhaMark", "lblAcompanhaMarkName", "mmoAcompanhaMarkText"})
    ExpectShownInside(panel->findChild<QWidget*>(name), panel);
  panel->ShowPointNote("Dica", "Uma nota\ncom duas linhas");
  panel->SetLinks({{true, "Página"}, {false, "Slides"}});
  QCoreApplication::processEvents();
  for (const char* name : {"lblAcompanhaPNName", "mmoAcompanhaPNText", "jvstrngrdAcompanhaPNLinks"})
    ExpectShownInside(panel->findChild<QWidget*>(name), panel);
  // The links list shows at least its first link under its header.
  const TStringGrid* links = panel->findChild<TStringGrid*>("jvstrngrdAcompanhaPNLinks");
  ASSERT_NE(links, nullptr);
  EXPECT_GE(links->height(), 2 * links->Table()->rowHeight(0));
  EXPECT_TRUE(FMessages.isEmpty()) << FMessages.join(u'|').toStdString();
}

TEST_F(ScreenLayout, TheDetailsWindowAndTheSlideViewerOpenCentredOnTheMainWindow) {
  TfrmOvrimoReader* w = Start(Demo());
  TfrmManager* manager = Manager();
  ASSERT_NE(manager, nullptr);
  ASSERT_NE(manager->Viewer(), nullptr);
  const QRect area = Area();
  // Where a window of the size given is expected: centred on the main window (on the place it
  // comes back to when minimised), wholly on the screen.
  const auto expected = [&](const QWidget* aWindow) {
    return CentredFrame(Frame(w), Frame(aWindow).size(), area);
  };

  auto* options = w->findChild<QPushButton*>("btnProjectOptions");
  ASSERT_NE(options, nullptr);
  QTest::mouseClick(options, Qt::LeftButton);
  TfrmAuxProject* details = manager->AuxProject();
  ASSERT_NE(details, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(details));
  EXPECT_TRUE(area.contains(Frame(details))) << testing::PrintToString(Frame(details));
  EXPECT_EQ(Frame(details), expected(details));
  EXPECT_GE(details->width(), details->minimumSizeHint().width());
  EXPECT_GE(details->height(), details->minimumSizeHint().height());
  details->close();

  manager->Viewer()->DoJumpFolder(FDir.filePath("Slides"));
  TfrmSlideView* slides = manager->Viewer()->SlideView();
  ASSERT_NE(slides, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(slides));
  EXPECT_TRUE(area.contains(Frame(slides))) << testing::PrintToString(Frame(slides));
  EXPECT_EQ(Frame(slides), expected(slides));
  EXPECT_TRUE(FMessages.isEmpty()) << FMessages.join(u'|').toStdString();
}

// However the presentation ends, the main window comes back as it was and the panel and the
// viewer keep their places for the next one.
TEST_F(ScreenLayout, EndingThePresentationBringsTheMainWindowBackAndKeepsBothPlaces) {
  const TScreenCase screen = ScreenCase();
  const struct {
    const char* how;
    std::function<void(TfrmOvrimoReader*)> end;
  } endings[] = {
      {"the panel closed",
       [](TfrmOvrimoReader* aWindow) { aWindow->frmManager()->Acompanhamento()->close(); }},
      {"the viewer closed",
       [](TfrmOvrimoReader* aWindow) { aWindow->frmManager()->Viewer()->close(); }},
      {"the main window closed", [](TfrmOvrimoReader* aWindow) { aWindow->close(); }},
  };
  for (const auto& ending : endings) {
    SCOPED_TRACE(ending.how);
    QFile::remove(PlaceFile("AcompanhaPos.ini"));
    QFile::remove(PlaceFile("ViewerPos.ini"));
    TfrmOvrimoReader* w = Start(Demo());
    ASSERT_NE(Manager()->Viewer(), nullptr);
    EXPECT_EQ(w->isMinimized(), screen.minimised);
    const QPoint panelAt = Manager()->Acompanhamento()->pos();
    const QPoint viewerAt = Manager()->Viewer()->pos();
    const bool mainClosed = QString(ending.how) == "the main window closed";

    ending.end(w);
    if (!mainClosed) {
      EXPECT_TRUE(Manager()->isClosed());
      EXPECT_FALSE(w->isMinimized());
      EXPECT_TRUE(w->isVisible());
    }
    for (const auto& [file, at] :
         {std::pair{"AcompanhaPos.ini", panelAt}, std::pair{"ViewerPos.ini", viewerAt}}) {
      const QSettings ini(PlaceFile(file), QSettings::IniFormat);
      EXPECT_EQ(ini.value("Posicao/Left").toInt(), at.x()) << file;
      EXPECT_EQ(ini.value("Posicao/Top").toInt(), at.y()) << file;
    }
    FWindow.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

} // namespace od
