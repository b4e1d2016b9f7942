#include "windows/WindowLayout.h"

#include <QRect>
#include <gtest/gtest.h>

namespace od {

namespace {

// The designed windows: the panel 241x580, the main window 685x392, the viewer 681x466 with a
// picture of at least 320x180 under its 66-pixel control bar.
const TWindowWish kPanel{{241, 580}, {200, 300}};
const TWindowWish kMain{{685, 392}, {685, 392}};
const TWindowWish kViewer{{681, 466}, {320, 246}};

struct Case {
  const char* what;
  TLayoutRequest request;
  QRect main;
  QRect panel;
  QRect viewer;
  bool minimiseMain;
};

const Case kCases[] = {
    {"a roomy screen: above the main window, as large as designed",
     {{0, 0, 1920, 1080}, {}, kMain, kPanel, kViewer},
     {1235, 688, 685, 392},
     {0, 0, 241, 580},
     {241, 0, 681, 466},
     false},
    {"1366x768 with thin frames: above the main window, cut to the room there",
     {{0, 0, 1366, 768}, {2, 2, 2, 2}, kMain, kPanel, kViewer},
     {677, 372, 689, 396},
     {0, 0, 245, 584},
     {245, 0, 685, 372},
     false},
    {"a main window too tall for the viewer above it: left of it",
     {{0, 0, 1400, 500}, {}, {{600, 400}, {600, 400}}, kPanel, kViewer},
     {800, 100, 600, 400},
     {0, 0, 241, 500},
     {241, 0, 559, 466},
     false},
    {"both fit, left of the main window is larger",
     {{0, 0, 1600, 800}, {}, {{600, 500}, {600, 500}}, kPanel, kViewer},
     {1000, 300, 600, 500},
     {0, 0, 241, 580},
     {241, 0, 681, 466},
     false},
    {"the frames decide: above would hold the viewer's client area without them, not with them",
     {{0, 0, 1366, 768}, {4, 24, 4, 4}, kMain, kPanel, {{681, 466}, {320, 330}}},
     {673, 348, 693, 420},
     {0, 0, 249, 608},
     {249, 0, 424, 494},
     false},
    {"a main window that would cover the panel (1366x768 at 144 dpi): minimised",
     {{0, 0, 911, 512}, {1, 1, 1, 1}, kMain, kPanel, kViewer},
     {224, 118, 687, 394},
     {0, 0, 243, 512},
     {243, 0, 668, 468},
     true},
    {"no room above nor left of the main window (1920x1080 at 192 dpi): minimised",
     {{0, 0, 960, 540}, {}, kMain, kPanel, kViewer},
     {275, 148, 685, 392},
     {0, 0, 241, 540},
     {241, 0, 681, 466},
     true},
    {"a main window as large as the screen (1366x768 at 192 dpi): cut to it, minimised",
     {{0, 0, 683, 384}, {}, kMain, kPanel, kViewer},
     {0, 0, 683, 384},
     {0, 0, 241, 384},
     {241, 0, 442, 384},
     true},
    {"a screen smaller than every minimum, away from the origin: all within it",
     {{100, 50, 300, 200}, {}, kMain, kPanel, kViewer},
     {100, 50, 300, 200},
     {100, 50, 241, 200},
     {100, 50, 300, 200},
     true},
    {"no main window: the viewer takes the whole height right of the panel",
     {{0, 0, 1366, 768}, {}, {}, kPanel, kViewer},
     {1366, 768, 0, 0},
     {0, 0, 241, 580},
     {241, 0, 681, 466},
     false},
    {"no main window and no room for the viewer's minimum: nothing to minimise",
     {{0, 0, 500, 400}, {}, {}, kPanel, kViewer},
     {500, 400, 0, 0},
     {0, 0, 241, 400},
     {180, 0, 320, 400},
     false},
};

bool Within(const QRect& aRect, const QRect& aArea) {
  return aRect.isEmpty() || aArea.contains(aRect);
}

} // namespace

TEST(WindowLayout, PlacesTheThreeWindowsByTheRule) {
  for (const Case& c : kCases) {
    const TWindowLayout got = LayOutWindows(c.request);
    EXPECT_EQ(c.main, got.main) << c.what;
    EXPECT_EQ(c.panel, got.panel) << c.what;
    EXPECT_EQ(c.viewer, got.viewer) << c.what;
    EXPECT_EQ(c.minimiseMain, got.minimiseMain) << c.what;
  }
}

TEST(WindowLayout, EveryWindowLiesOnTheAreaAndNoneHidesAnotherUnlessMinimised) {
  for (const Case& c : kCases) {
    const TWindowLayout got = LayOutWindows(c.request);
    const QRect& area = c.request.area;
    EXPECT_TRUE(Within(got.main, area)) << c.what;
    EXPECT_TRUE(Within(got.panel, area)) << c.what;
    EXPECT_TRUE(Within(got.viewer, area)) << c.what;
    // The panel and the viewer overlap only when the screen is narrower than both minimums.
    const int least = FrameSize(c.request.panel.minimum, c.request.frame).width() +
                      FrameSize(c.request.viewer.minimum, c.request.frame).width();
    if (area.width() >= least) {
      EXPECT_FALSE(got.panel.intersects(got.viewer)) << c.what;
    }
    if (!got.minimiseMain) {
      EXPECT_FALSE(got.main.intersects(got.panel)) << c.what;
      EXPECT_FALSE(got.main.intersects(got.viewer)) << c.what;
      // Placed beside the main window, the viewer is never below its minimum nor above its
      // preferred size.
      const QSize client = got.viewer.size().shrunkBy(c.request.frame);
      EXPECT_GE(client.width(), c.request.viewer.minimum.width()) << c.what;
      EXPECT_GE(client.height(), c.request.viewer.minimum.height()) << c.what;
      EXPECT_LE(client.width(), c.request.viewer.preferred.width()) << c.what;
      EXPECT_LE(client.height(), c.request.viewer.preferred.height()) << c.what;
    }
    // The main window stands where it stood before the presentation: its own default place.
    if (!c.request.main.preferred.isEmpty()) {
      EXPECT_EQ(MainWindowFrame(area, c.request.main.preferred, c.request.frame), got.main)
          << c.what;
    }
  }
}

TEST(WindowLayout, NoAreaNoPlaces) {
  const TWindowLayout got = LayOutWindows({{}, {}, kMain, kPanel, kViewer});
  EXPECT_TRUE(got.main.isNull());
  EXPECT_TRUE(got.panel.isNull());
  EXPECT_TRUE(got.viewer.isNull());
  EXPECT_FALSE(got.minimiseMain);
}

TEST(WindowLayout, CentredFramesAreMovedOntoTheArea) {
  const QRect area(0, 30, 1000, 700);
  const struct {
    const char* what;
    QRect anchor;
    QSize outer;
    QRect placed;
  } cases[] = {
      {"in the middle", {300, 200, 400, 300}, {200, 100}, {400, 300, 200, 100}},
      {"an anchor at the bottom right edge",
       {700, 500, 300, 230},
       {500, 400},
       {500, 330, 500, 400}},
      {"an anchor partly above the area", {-50, -100, 200, 100}, {300, 300}, {0, 30, 300, 300}},
      {"larger than the area: its top left corner, cut", {0, 0, 10, 10}, {1200, 900}, area},
      {"an anchor off the area: the nearest place on it",
       {5000, 5000, 10, 10},
       {100, 100},
       {900, 630, 100, 100}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.placed, CentredFrame(c.anchor, c.outer, area)) << c.what;
}

TEST(WindowLayout, FrameArithmetic) {
  const QMargins frame(4, 24, 4, 4);
  EXPECT_EQ(QSize(108, 128), FrameSize({100, 100}, frame));
  EXPECT_EQ(QSize(992, 672), ClientRoom({0, 0, 1000, 700}, frame));
  EXPECT_EQ(QSize(0, 0), ClientRoom({0, 0, 5, 5}, frame));
  EXPECT_EQ(QRect(892, 572, 108, 128), MainWindowFrame({0, 0, 1000, 700}, {100, 100}, frame));
  // A main window larger than the area is cut to it.
  EXPECT_EQ(QRect(10, 20, 50, 40), MainWindowFrame({10, 20, 50, 40}, {100, 100}, frame));
}

} // namespace od
