// The pictures' ring, their colours, and the video surface drawing them on Qt's offscreen
// platform (the software drawing).

#include "playback/TVideoPicture.h"
#include "playback/TVideoSurface.h"

#include <QSignalSpy>
#include <QTest>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace od {

namespace {

// A picture of aSize filled with one colour.
TVideoPicture Solid(TPictureRing& aRing, int aY, int aU, int aV) {
  // With every buffer still held, Take gives null and the result is an empty picture, so a caller
  // must keep fewer pictures than the ring has buffers before asking for another.
  std::shared_ptr<TPictureBuffer> buffer = aRing.Take();
  if (!buffer) return {};
  const TVideoFormat& format = aRing.Format();
  const int values[3] = {aY, aU, aV};
  for (int plane = 0; plane < 3; ++plane)
    std::memset(buffer->Plane(plane), values[plane], format.PlaneBytes(plane));
  // The move gives up this function's own hold on the buffer, leaving the returned picture and its
  // copies to decide when it can be written again.
  return aRing.Publish(std::move(buffer));
}

TEST(PictureRing, ABufferIsWrittenAgainOnlyOnceNoPictureHoldsIt) {
  auto ring = std::make_shared<TPictureRing>(TVideoFormat::I420(QSize(8, 6)), 3);
  std::vector<TVideoPicture> held;
  // Luma 16, 17 and 18 tell the three pictures apart, so the last checks would notice a write into
  // a buffer that is still held.
  for (int i = 0; i < 3; ++i)
    held.push_back(Solid(*ring, 16 + i, 128, 128));
  EXPECT_EQ(ring->Made(), 3);
  // All three are held: none to write into.
  EXPECT_EQ(ring->Take(), nullptr);
  // The address is noted while the picture still holds its buffer; comparing it later shows that
  // the same memory came back rather than a new allocation.
  const uchar* second = held[1].Plane(0);
  TVideoPicture copy = held[1];
  held[1] = {};
  EXPECT_EQ(ring->Take(), nullptr) << "a copy still holds it";
  copy = {};
  const std::shared_ptr<TPictureBuffer> again = ring->Take();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->Plane(0), second);
  EXPECT_EQ(ring->Made(), 3);
  // The pictures still held kept their pixels.
  EXPECT_EQ(held[0].Plane(0)[0], 16);
  EXPECT_EQ(held[2].Plane(0)[0], 18);
}

TEST(PictureRing, APictureOutlivesTheRingsOwner) {
  auto ring = std::make_shared<TPictureRing>(TVideoFormat::I420(QSize(5, 3)), 2);
  TVideoPicture picture = Solid(*ring, 100, 110, 120);
  // A weak pointer watches the ring without keeping it alive: after the reset, only the picture
  // can be doing so.
  const std::weak_ptr<TPictureRing> watch = ring;
  ring.reset();
  EXPECT_FALSE(watch.expired());
  // Odd sizes: the chroma planes are rounded up.
  EXPECT_EQ(picture.Size(), QSize(5, 3));
  // For 5x3 the chroma planes are (5+1)/2 = 3 bytes wide and (3+1)/2 = 2 lines high, so index 3 *
  // 2 - 1 = 5 below is the last byte of the V plane.
  EXPECT_EQ(picture.Pitch(0), 5);
  EXPECT_EQ(picture.Pitch(1), 3);
  EXPECT_EQ(picture.Format().FLines[2], 2);
  EXPECT_EQ(picture.Plane(2)[3 * 2 - 1], 120);
  picture = {};
  EXPECT_TRUE(watch.expired());
}

struct TColourCase {
  const char* FLabel;
  int FHeight; // above 576 lines: BT.709
  int FY, FU, FV;
  QRgb FRgb;
};
void PrintTo(const TColourCase& aCase, std::ostream* aOut) {
  *aOut << aCase.FLabel;
}

class PictureColour : public testing::TestWithParam<TColourCase> {};

TEST_P(PictureColour, IsLimitedRangeInTheVideosColourSpace) {
  const TColourCase& c = GetParam();
  auto ring = std::make_shared<TPictureRing>(TVideoFormat::I420(QSize(4, c.FHeight)), 1);
  const QImage image = Solid(*ring, c.FY, c.FU, c.FV).ToImage();
  ASSERT_EQ(image.size(), QSize(4, c.FHeight));
  // The bottom right pixel is read because a conversion that stopped short of the last column or
  // line would miss it.
  const QRgb got = image.pixel(3, c.FHeight - 1);
  // The tolerance absorbs the rounding of 8-bit codes: for Red601, 1.164 * (81 - 16) + 1.596 *
  // (240 - 128) is about 254.4, not 255.
  EXPECT_NEAR(qRed(got), qRed(c.FRgb), 2);
  EXPECT_NEAR(qGreen(got), qGreen(c.FRgb), 2);
  EXPECT_NEAR(qBlue(got), qBlue(c.FRgb), 2);
}

// Red, green and blue at full strength in each space's own coding; black and white alike in
// both; values past the range held at its ends.
INSTANTIATE_TEST_SUITE_P(
    Table, PictureColour,
    testing::Values(TColourCase{"Black", 2, 16, 128, 128, qRgb(0, 0, 0)},
                    TColourCase{"White", 2, 235, 128, 128, qRgb(255, 255, 255)},
                    TColourCase{"BelowBlack", 2, 0, 128, 128, qRgb(0, 0, 0)},
                    TColourCase{"Red601", 480, 81, 90, 240, qRgb(255, 0, 0)},
                    TColourCase{"Green601", 480, 145, 54, 34, qRgb(0, 255, 0)},
                    TColourCase{"Blue601", 480, 41, 240, 110, qRgb(0, 0, 255)},
                    TColourCase{"Red709", 720, 63, 102, 240, qRgb(255, 0, 0)},
                    TColourCase{"Blue709", 720, 32, 240, 118, qRgb(0, 0, 255)},
                    TColourCase{"White709", 1080, 235, 128, 128, qRgb(255, 255, 255)}),
    [](const testing::TestParamInfo<TColourCase>& aInfo) { return aInfo.param.FLabel; });

struct TPlaceCase {
  const char* FLabel;
  QSize FArea, FShape;
  QRect FPlace;
};
void PrintTo(const TPlaceCase& aCase, std::ostream* aOut) {
  *aOut << aCase.FLabel;
}

class PicturePlace : public testing::TestWithParam<TPlaceCase> {};

TEST_P(PicturePlace, IsAsLargeAsItFitsAndCentred) {
  const TPlaceCase& c = GetParam();
  EXPECT_EQ(TVideoSurface::PictureRect(c.FArea, c.FShape), c.FPlace);
}

// The side that limits the size fills the area and the other is rounded to nearest: in "Rounded",
// 101 * 3 / 4 = 75.75 gives 76 lines, with (100 - 76) / 2 = 12 above. In "BarsBeside" the height
// limits: 720 * 32 / 64 = 360 wide, (1280 - 360) / 2 = 460 from the left. An empty shape or area
// gives an empty rectangle.
INSTANTIATE_TEST_SUITE_P(
    Table, PicturePlace,
    testing::Values(TPlaceCase{"Exact", {640, 360}, {1920, 1080}, {0, 0, 640, 360}},
                    TPlaceCase{"BarsAboveAndBelow", {640, 480}, {1920, 1080}, {0, 60, 640, 360}},
                    TPlaceCase{"BarsBeside", {1280, 720}, {32, 64}, {460, 0, 360, 720}},
                    TPlaceCase{"Anamorphic", {1280, 720}, {1047, 576}, {0, 8, 1280, 704}},
                    TPlaceCase{"Rounded", {101, 100}, {4, 3}, {0, 12, 101, 76}},
                    TPlaceCase{"Larger", {300, 200}, {30, 20}, {0, 0, 300, 200}},
                    TPlaceCase{"NoShape", {300, 200}, {0, 0}, {}},
                    TPlaceCase{"NoArea", {0, 200}, {30, 20}, {}}),
    [](const testing::TestParamInfo<TPlaceCase>& aInfo) { return aInfo.param.FLabel; });

// The surface draws the picture given, scaled to its place on black, draws it again at any size,
// and is black again once cleared.
TEST(VideoSurface, DrawsThePictureInItsPlaceOnBlack) {
  ASSERT_EQ(TVideoSurface::Drawing(), TVideoSurface::TDrawing::Software);
  auto ring = std::make_shared<TPictureRing>(TVideoFormat::I420(QSize(16, 9)), 2);
  TVideoSurface surface;
  surface.resize(320, 240);
  // An empty shape makes the surface use the picture's own size, 16x9.
  surface.ShowPicture(Solid(*ring, 235, 128, 128), QSize());
  EXPECT_EQ(surface.Shape(), QSize(16, 9));
  struct {
    QSize FSize;
    QRect FPicture;
  } steps[] = {{{320, 240}, {0, 30, 320, 180}}, {{100, 300}, {0, 122, 100, 56}}};
  // The picture is not given again inside the loop, so each size is drawn from the one the surface
  // keeps. At 100x300 it is 100 * 9 / 16 = 56 lines high, starting at (300 - 56) / 2 = 122.
  for (const auto& step : steps) {
    SCOPED_TRACE(step.FSize.width());
    surface.resize(step.FSize);
    const QImage drawn = surface.grab().toImage();
    // The pixel positions below are in widget coordinates, which match the image only while it has
    // exactly the widget's size.
    ASSERT_EQ(drawn.size(), step.FSize);
    const QRect& place = step.FPicture;
    EXPECT_EQ(qGray(drawn.pixel(place.center())), 255);
    EXPECT_EQ(qGray(drawn.pixel(place.topLeft())), 255);
    EXPECT_EQ(qGray(drawn.pixel(place.bottomRight())), 255);
    // QRect's right and bottom are the last column and line inside it, so one step past them, like
    // one above the top, is the first line of a black bar.
    EXPECT_EQ(qGray(drawn.pixel(place.left(), place.top() - 1)), 0);
    EXPECT_EQ(qGray(drawn.pixel(place.right(), place.bottom() + 1)), 0);
  }
  // A shape of its own: the picture's pixels are twice as tall as wide.
  surface.resize(320, 240);
  surface.ShowPicture(surface.Picture(), QSize(16, 18));
  QImage drawn = surface.grab().toImage();
  EXPECT_EQ(qGray(drawn.pixel(52, 120)), 0);
  EXPECT_EQ(qGray(drawn.pixel(54, 120)), 255);
  EXPECT_EQ(qGray(drawn.pixel(160, 0)), 255);
  surface.Clear();
  EXPECT_TRUE(surface.Picture().isNull());
  drawn = surface.grab().toImage();
  EXPECT_EQ(qGray(drawn.pixel(160, 120)), 0);
}

TEST(VideoSurface, ClicksWithTheLeftButtonAreReported) {
  TVideoSurface surface;
  QSignalSpy clicks(&surface, &TVideoSurface::OnClick);
  QSignalSpy doubleClicks(&surface, &TVideoSurface::OnDblClick);
  surface.resize(320, 240);
  surface.show();
  QTest::mouseClick(&surface, Qt::LeftButton, {}, QPoint(100, 100));
  EXPECT_EQ(clicks.size(), 1);
  QTest::mouseClick(&surface, Qt::RightButton, {}, QPoint(100, 100));
  // The spies count from their creation, so an unchanged total means the right button added
  // nothing.
  EXPECT_EQ(clicks.size(), 1);
  // mouseDClick also sends ordinary presses and releases, so the single clicks are counted before
  // it and only the double clicks after.
  QTest::mouseDClick(&surface, Qt::LeftButton, {}, QPoint(100, 100));
  EXPECT_EQ(doubleClicks.size(), 1);
  QTest::mouseDClick(&surface, Qt::RightButton, {}, QPoint(100, 100));
  EXPECT_EQ(doubleClicks.size(), 1);
}

} // namespace

} // namespace od
