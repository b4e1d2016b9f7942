#include "windows/WindowPosition.h"

#include "../support/Environment.h"
#include "../support/Files.h"
#include "../support/Waits.h"
#include "common/AppPath.h"
#include "windows/WindowLayout.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace od {

namespace {
// A file of its own for each case: QSettings keeps what it read of a file and reads it again
// only when its size or time changed, so a file rewritten within the same second with as many
// bytes would give the case before's values.
QString FreshFile(const QTemporaryDir& aDir, int aNumber) {
  return aDir.filePath(QString("pos-%1.ini").arg(aNumber));
}

// A window of the designed place and size, before the position file is read.
struct Designed {
  Designed() {
    window.resize(300, 200);
    window.move(10, 20);
  }
  QWidget window;
};
} // namespace

TEST(WindowPosition, RoundTrip) {
  QTemporaryDir dir;
  const QString ini = dir.filePath("ViewerPos.ini");
  QWidget saved;
  saved.resize(420, 310);
  saved.move(35, 45);
  ASSERT_TRUE(SaveWindowPosition(&saved, ini));
  QSettings settings(ini, QSettings::IniFormat);
  EXPECT_EQ(QStringList({"Posicao"}), settings.childGroups());
  EXPECT_EQ(45, settings.value("Posicao/Top").toInt());
  EXPECT_EQ(35, settings.value("Posicao/Left").toInt());
  EXPECT_EQ(420, settings.value("Posicao/Width").toInt());
  EXPECT_EQ(310, settings.value("Posicao/Height").toInt());
  // Nothing but the file itself is left in the folder.
  EXPECT_EQ(QStringList({"ViewerPos.ini"}), QDir(dir.path()).entryList(QDir::Files));

  Designed read;
  ReadWindowPosition(&read.window, ini);
  EXPECT_EQ(QPoint(35, 45), read.window.pos());
  EXPECT_EQ(QSize(420, 310), read.window.size());

  // Saving again replaces the file.
  saved.move(50, 60);
  ASSERT_TRUE(SaveWindowPosition(&saved, ini));
  ReadWindowPosition(&read.window, ini);
  EXPECT_EQ(QPoint(50, 60), read.window.pos());
}

TEST(WindowPosition, MissingOrGarbageKeysKeepTheDesign) {
  struct Case {
    const char* text;
    QPoint pos;
    QSize size;
    bool placed; // the file gave the window its place: nobody else lays it out
  };
  const Case cases[] = {
      {"", {10, 20}, {300, 200}, false},
      {"[Outra]\nTop=100\nLeft=100\n", {10, 20}, {300, 200}, false},
      {"[Posicao]\nTop=100\n", {10, 100}, {300, 200}, false},
      {"[Posicao]\nLeft=abc\nTop=12x\nWidth=\nHeight=250\n", {10, 20}, {300, 250}, false},
      {"[Posicao]\nTop=30\nLeft=40\nWidth=0\nHeight=-5\n", {40, 30}, {300, 200}, true},
      {"[Posicao]\nTop= 30 \nLeft=40.5\nWidth=99999999999\nHeight=260\n",
       {10, 30},
       {300, 260},
       false},
      {"\xff\xfe garbage \x01\x02\nTop=50\n", {10, 20}, {300, 200}, false},
      {"[Som]\nVolume=40\n", {10, 20}, {300, 200}, false},
      {"[Posicao]\nTop=0\nLeft=0\n", {0, 0}, {300, 200}, true},
  };
  QTemporaryDir dir;
  int number = 0;
  for (const Case& c : cases) {
    const QString ini = FreshFile(dir, number++);
    WriteBytes(ini, c.text);
    Designed read;
    EXPECT_EQ(c.placed, ReadWindowPosition(&read.window, ini)) << c.text;
    EXPECT_EQ(c.pos, read.window.pos()) << c.text;
    EXPECT_EQ(c.size, read.window.size()) << c.text;
  }
  Designed missing;
  EXPECT_FALSE(ReadWindowPosition(&missing.window, dir.filePath("absent.ini")));
  EXPECT_EQ(QPoint(10, 20), missing.window.pos());
  EXPECT_EQ(QSize(300, 200), missing.window.size());
}

// A place partly or wholly off the screen moves the window until it lies wholly on it, at the
// nearest such place; the size is kept.
TEST(WindowPosition, APlaceOffTheScreenIsBroughtOntoIt) {
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  const int rightmost = screen.right() - 319; // the left edge of a 320 wide window at the right
  const int lowest = screen.bottom() - 239;
  struct Case {
    int left, top;
    QPoint placed;
  };
  const Case cases[] = {
      {screen.right() + 100, screen.top() + 10, {rightmost, screen.top() + 10}},
      {screen.left() - 5000, screen.top() + 10, {screen.left(), screen.top() + 10}},
      {screen.left() + 10, screen.bottom() + 1, {screen.left() + 10, lowest}},
      {screen.left() + 10, screen.top() - 1000, {screen.left() + 10, screen.top()}},
      {screen.right() - 100, screen.bottom() - 100, {rightmost, lowest}},
      {screen.left() - 250, screen.top(), {screen.left(), screen.top()}},
      {-2147483647, 2147483647, {screen.left(), lowest}},
      {screen.left() + 5, screen.top() + 5, {screen.left() + 5, screen.top() + 5}},
      {rightmost, lowest, {rightmost, lowest}}, // just fits: kept
  };
  QTemporaryDir dir;
  int number = 0;
  for (const Case& c : cases) {
    const QString ini = FreshFile(dir, number++);
    WriteBytes(ini, QString("[Posicao]\nTop=%1\nLeft=%2\nWidth=320\nHeight=240\n")
                        .arg(c.top)
                        .arg(c.left)
                        .toUtf8());
    Designed read;
    ReadWindowPosition(&read.window, ini);
    EXPECT_EQ(c.placed, read.window.pos()) << c.left << "," << c.top;
    EXPECT_EQ(QSize(320, 240), read.window.size()); // the size is kept all the same
  }
}

namespace {
// Where aWindow stands: its frame, as the window manager has it, and its client area.
std::string Placement(const QWidget& aWindow) {
  return "the frame " + testing::PrintToString(aWindow.frameGeometry()) + " (client " +
         testing::PrintToString(aWindow.geometry()) + ")";
}

// Whether the frame of aWindow lies wholly on aArea.
testing::AssertionResult FrameLiesOn(const QWidget& aWindow, const QRect& aArea) {
  if (aArea.contains(aWindow.frameGeometry())) return testing::AssertionSuccess();
  return testing::AssertionFailure()
         << Placement(aWindow) << " is not within " << testing::PrintToString(aArea);
}
} // namespace

// What a position file asks for is fitted to the screen, and what is written back is what the
// window then has: a refused size or place never comes back from a save. A real file in a
// temporary configuration folder, a real widget on the offscreen platform.
TEST(WindowPosition, SizesAndPlacesBeyondTheScreenAreFittedAndNeverWrittenBack) {
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  struct Case {
    const char* what;
    int left, top, width, height;
    QRect fitted;
  };
  const Case cases[] = {
      {"huge", 10, 20, 20000, 20000, screen},
      {"largest widget size", 10, 20, 16777215, 16777215, screen},
      {"too wide", screen.left() + 50, screen.top() + 40, 20000, 300,
       QRect(screen.left(), screen.top() + 40, screen.width(), 300)},
      {"too tall, below the screen", screen.left() + 50, screen.bottom() + 500, 300,
       screen.height() + 1, QRect(screen.left() + 50, screen.top(), 300, screen.height())},
      {"negative place", -3000, -3000, 320, 240, QRect(screen.left(), screen.top(), 320, 240)},
      {"off to the right and below", screen.right() + 4000, screen.bottom() + 4000, 320, 240,
       QRect(screen.right() - 319, screen.bottom() - 239, 320, 240)},
      {"sane", screen.left() + 35, screen.top() + 45, 420, 310,
       QRect(screen.left() + 35, screen.top() + 45, 420, 310)},
      {"the whole screen", screen.left(), screen.top(), screen.width(), screen.height(), screen},
  };
  QTemporaryDir config;
  const QByteArray old = qgetenv("XDG_CONFIG_HOME");
  qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
  int number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString ini = ConfigFilePath(QString("ViewerPos-%1.ini").arg(number++));
    WriteBytes(ini, QString("[Posicao]\nTop=%1\nLeft=%2\nWidth=%3\nHeight=%4\n")
                        .arg(c.top)
                        .arg(c.left)
                        .arg(c.width)
                        .arg(c.height)
                        .toUtf8());
    Designed read;
    ReadWindowPosition(&read.window, ini);
    // Before it is shown the window has no frame to fit.
    EXPECT_EQ(c.fitted, QRect(read.window.pos(), read.window.size()));
    read.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&read.window));
    // Framed, the frame lies on the screen, the size cut no more than the frame needs.
    EXPECT_TRUE(QTest::qWaitFor([&] { return FrameLiesOn(read.window, screen); }))
        << FrameLiesOn(read.window, screen).message();
    EXPECT_EQ(c.fitted.size().boundedTo(ClientRoom(screen, FrameMargins(&read.window))),
              read.window.size());

    ASSERT_TRUE(SaveWindowPosition(&read.window, ini));
    QSettings saved(ini, QSettings::IniFormat);
    EXPECT_EQ(saved.value("Posicao/Left").toInt(), read.window.x());
    EXPECT_EQ(saved.value("Posicao/Top").toInt(), read.window.y());
    EXPECT_EQ(saved.value("Posicao/Width").toInt(), read.window.width());
    EXPECT_EQ(saved.value("Posicao/Height").toInt(), read.window.height());
    // Read again, the size comes back, and the place stays through another save and read.
    Designed again;
    ReadWindowPosition(&again.window, ini);
    again.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&again.window));
    ASSERT_TRUE(RunQueued());
    EXPECT_EQ(read.window.size(), again.window.size());
    EXPECT_EQ(read.window.frameGeometry(), again.window.frameGeometry());
    ASSERT_TRUE(SaveWindowPosition(&again.window, ini));
    Designed third;
    ReadWindowPosition(&third.window, ini);
    third.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&third.window));
    ASSERT_TRUE(RunQueued());
    EXPECT_EQ(again.window.geometry(), third.window.geometry());
  }
  qputenv("XDG_CONFIG_HOME", old);
}

TEST(WindowPosition, AnUnwritablePlaceFailsAndKeepsTheOldFile) {
  QTemporaryDir dir;
  const QString file = dir.filePath("plain-file");
  WriteBytes(file, "x");
  QWidget window;
  EXPECT_FALSE(SaveWindowPosition(&window, file + "/pos.ini"));
  EXPECT_FALSE(SaveWindowPosition(&window, dir.filePath("missing/folder/pos.ini")));
  // A folder in the way of the file itself.
  ASSERT_TRUE(QDir(dir.path()).mkdir("pos.ini"));
  EXPECT_FALSE(SaveWindowPosition(&window, dir.filePath("pos.ini")));
  EXPECT_TRUE(QFileInfo(dir.filePath("pos.ini")).isDir());
}

// A file of the form written before "Geometry" was kept, with the other sections a position
// file holds: read as it stands, and a save adds "Geometry" and keeps the rest.
TEST(WindowPosition, AnOlderFileReadsAndASaveKeepsItsOtherSections) {
  QTemporaryDir dir;
  const QString ini = dir.filePath("ViewerPos.ini");
  WriteBytes(ini,
             "[Posicao]\nTop=45\nLeft=35\nWidth=420\nHeight=310\n\n[Som]\nVolume=40\nMute=1\n");
  Designed read;
  EXPECT_TRUE(ReadWindowPosition(&read.window, ini));
  EXPECT_EQ(QRect(35, 45, 420, 310), QRect(read.window.pos(), read.window.size()));

  read.window.move(60, 70);
  ASSERT_TRUE(SaveWindowPosition(&read.window, ini));
  const QSettings saved(ini, QSettings::IniFormat);
  EXPECT_EQ(QStringList({"Posicao", "Som"}), saved.childGroups());
  EXPECT_FALSE(saved.value("Posicao/Geometry").toByteArray().isEmpty());
  EXPECT_EQ(70, saved.value("Posicao/Top").toInt());
  EXPECT_EQ(40, saved.value("Som/Volume").toInt());
  EXPECT_EQ(1, saved.value("Som/Mute").toInt());
  EXPECT_EQ(QStringList({"ViewerPos.ini"}), QDir(dir.path()).entryList(QDir::Files));
}

// A maximised or full screen window comes back so, and its normal place with it; garbage in
// "Geometry" falls back on the four integers.
TEST(WindowPosition, TheWindowStateComesBack) {
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  const QRect normal(screen.left() + 40, screen.top() + 30, 360, 260);
  struct Case {
    const char* what;
    Qt::WindowState state;
  };
  const Case cases[] = {
      {"normal", Qt::WindowNoState},
      {"maximised", Qt::WindowMaximized},
      {"full screen", Qt::WindowFullScreen},
  };
  QTemporaryDir dir;
  const QString ini = dir.filePath("pos.ini");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QWidget saved;
    saved.setGeometry(normal);
    saved.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&saved));
    saved.setWindowState(c.state);
    EXPECT_TRUE(Becomes([&] { return saved.windowState(); }, Qt::WindowStates(c.state)));
    ASSERT_TRUE(SaveWindowPosition(&saved, ini));

    Designed read;
    EXPECT_TRUE(ReadWindowPosition(&read.window, ini));
    read.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&read.window));
    EXPECT_TRUE(Becomes([&] { return read.window.windowState(); }, Qt::WindowStates(c.state)));
    EXPECT_EQ(normal, read.window.normalGeometry());
    if (c.state != Qt::WindowNoState) {
      read.window.setWindowState(Qt::WindowNoState);
      EXPECT_TRUE(Becomes([&] { return read.window.geometry(); }, normal));
    }
  }

  const QString garbage = dir.filePath("garbage.ini");
  WriteBytes(garbage,
             "[Posicao]\nTop=30\nLeft=40\nWidth=320\nHeight=240\nGeometry=@ByteArray(xyz)\n");
  Designed read;
  EXPECT_TRUE(ReadWindowPosition(&read.window, garbage));
  EXPECT_EQ(QRect(40, 30, 320, 240), QRect(read.window.pos(), read.window.size()));
}

// A geometry saved on a larger screen, or at another density, is fitted to this one as the
// four integers are, and once the window is framed its frame lies wholly on the screen: the
// normal place of a maximised window too, so that it comes back on the screen when the user
// restores it. (Each normal place differs from the maximised one, so that the wait after the
// restore cannot be met before the window has left the maximised place.)
TEST(WindowPosition, ASavedGeometryBeyondTheScreenIsFitted) {
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  struct Case {
    const char* what;
    QRect wished;
    Qt::WindowState state;
    bool left; // beyond the left edge, else beyond the right and bottom ones
  };
  const Case cases[] = {
      {"larger than the screen", QRect(10, 20, screen.width() + 900, screen.height() + 700),
       Qt::WindowNoState, true},
      {"beyond the right and bottom edges",
       QRect(screen.right() + 3000, screen.bottom() + 2000, 320, 240), Qt::WindowNoState, false},
      {"maximised, its normal place wider than the screen and above it",
       QRect(-500, -400, screen.width() * 2, screen.height() * 3 / 4), Qt::WindowMaximized, true},
      {"maximised, its normal place beyond the right and bottom edges",
       QRect(screen.right() + 3000, screen.bottom() + 2000, 320, 240), Qt::WindowMaximized, false},
  };
  QTemporaryDir dir;
  int number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The bytes another screen gave: a window set there before it was shown.
    const QString ini = FreshFile(dir, number++);
    QWidget elsewhere;
    elsewhere.setGeometry(c.wished);
    elsewhere.setWindowState(c.state);
    QSettings write(ini, QSettings::IniFormat);
    write.setValue("Posicao/Geometry", elsewhere.saveGeometry());
    write.sync();
    ASSERT_EQ(QSettings::NoError, write.status());

    Designed read;
    EXPECT_TRUE(ReadWindowPosition(&read.window, ini));
    read.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&read.window));
    EXPECT_TRUE(Becomes([&] { return read.window.windowState(); }, Qt::WindowStates(c.state)));
    // The state is the widget's from the start: restored once the window manager has widened
    // the window (its frame then covers the screen).
    if (c.state == Qt::WindowMaximized) {
      EXPECT_TRUE(QTest::qWaitFor([&] { return read.window.frameGeometry().contains(screen); }))
          << Placement(read.window);
    }
    read.window.setWindowState(Qt::WindowNoState);
    // The frame on the screen, its size the one wished cut to the screen (the margins as the
    // window manager gives them), against the edge the place was beyond: the left one (where
    // Qt may have brought the top down itself) or the bottom right corner.
    const auto fitted = [&] {
      const QRect frame = read.window.frameGeometry();
      const QSize outer =
          c.wished.size().grownBy(FrameMargins(&read.window)).boundedTo(screen.size());
      return screen.contains(frame) && frame.size() == outer &&
             (c.left ? frame.left() == screen.left() : frame.bottomRight() == screen.bottomRight());
    };
    EXPECT_TRUE(QTest::qWaitFor(fitted)) << Placement(read.window);
  }
}

// A folder nothing can be written into: for root, whom permissions do not stop, an immutable
// one.
TEST(WindowPosition, AReadOnlyFolderFailsAndKeepsTheOldFile) {
  QTemporaryDir dir;
  const QString ini = dir.filePath("pos.ini");
  WriteBytes(ini, "[Posicao]\nTop=30\nLeft=40\n");
  const QString folder = dir.path();
  const bool root = geteuid() == 0;
  const bool readOnly = root ? QProcess::execute("chattr", {"+i", folder}) == 0
                             : QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
  if (!readOnly) GTEST_SKIP() << "this file system cannot make a folder read-only";
  QWidget window;
  window.move(100, 100);
  const bool saved = SaveWindowPosition(&window, ini);
  if (root)
    QProcess::execute("chattr", {"-i", folder});
  else
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  EXPECT_FALSE(saved);
  EXPECT_EQ("[Posicao]\nTop=30\nLeft=40\n", ReadBytes(ini));
  EXPECT_EQ(QStringList({"pos.ini"}), QDir(folder).entryList(QDir::Files | QDir::Hidden));
}

namespace {
// A window as the viewer and the panel are: placed by its name.
class TNamedWindow : public TPlacedWindow {
public:
  explicit TNamedWindow(TSavedWindow aName) : TPlacedWindow(aName, nullptr) {
    resize(300, 200);
    move(10, 20);
    ReadPosition();
  }
};
} // namespace

// Each placed window reads and writes the file of its own name, its other sections kept; one
// without a file keeps its design for its owner to lay out; a configuration folder gone by the
// time the window closes is not made again.
TEST(WindowPosition, APlacedWindowKeepsItsPlaceInTheFileOfItsName) {
  QTemporaryDir dir;
  TScopedEnvironment env;
  env.Set("XDG_CONFIG_HOME", dir.path().toUtf8());
  const QString viewerIni = dir.filePath("ovrimo-dezire/ViewerPos.ini");
  WriteBytes(viewerIni, "[Posicao]\nTop=45\nLeft=35\nWidth=420\nHeight=310\n\n[Som]\nVolume=40\n");
  {
    TNamedWindow viewer(TSavedWindow::swViewer);
    TNamedWindow panel(TSavedWindow::swPanel);
    EXPECT_EQ(viewer.IniName(), viewerIni);
    EXPECT_EQ(panel.IniName(), dir.filePath("ovrimo-dezire/AcompanhaPos.ini"));
    EXPECT_TRUE(viewer.isPlaceSaved());
    EXPECT_EQ(QRect(viewer.pos(), viewer.size()), QRect(35, 45, 420, 310));
    EXPECT_FALSE(panel.isPlaceSaved());
    EXPECT_EQ(QRect(panel.pos(), panel.size()), QRect(10, 20, 300, 200));

    panel.move(70, 80);
    ASSERT_TRUE(panel.SavePlace());
    viewer.move(50, 60);
    ASSERT_TRUE(viewer.SavePlace());
  }
  const QSettings viewer(viewerIni, QSettings::IniFormat);
  EXPECT_EQ(QStringList({"Posicao", "Som"}), viewer.childGroups());
  EXPECT_EQ(60, viewer.value("Posicao/Top").toInt());
  EXPECT_EQ(40, viewer.value("Som/Volume").toInt());
  const TNamedWindow panel(TSavedWindow::swPanel);
  EXPECT_TRUE(panel.isPlaceSaved());
  EXPECT_EQ(QPoint(70, 80), panel.pos());

  TNamedWindow closing(TSavedWindow::swPanel);
  ASSERT_TRUE(QDir(dir.filePath("ovrimo-dezire")).removeRecursively());
  EXPECT_FALSE(closing.SavePlace());
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("ovrimo-dezire")));
}

TEST(WindowPosition, ConfigFilePathIsInTheUsersConfigFolder) {
  QTemporaryDir dir;
  const QByteArray old = qgetenv("XDG_CONFIG_HOME");
  qputenv("XDG_CONFIG_HOME", dir.path().toUtf8());
  const QString path = ConfigFilePath("ViewerPos.ini");
  EXPECT_EQ(dir.filePath("ovrimo-dezire/ViewerPos.ini"), path);
  EXPECT_TRUE(QFileInfo(dir.filePath("ovrimo-dezire")).isDir()); // created when missing
  qputenv("XDG_CONFIG_HOME", old);
}

} // namespace od
