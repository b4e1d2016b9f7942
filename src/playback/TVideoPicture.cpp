#include "playback/TVideoPicture.h"

#include <algorithm>
#include <cstring>

namespace od {

TVideoFormat TVideoFormat::I420(const QSize& aSize) {
  TVideoFormat format;
  format.FSize = aSize;
  const int chromaWidth = (aSize.width() + 1) / 2;
  const int chromaLines = (aSize.height() + 1) / 2;
  format.FPitch[0] = aSize.width();
  format.FLines[0] = aSize.height();
  for (int plane = 1; plane < 3; ++plane) {
    format.FPitch[plane] = chromaWidth;
    format.FLines[plane] = chromaLines;
  }
  return format;
}

bool TVideoFormat::operator==(const TVideoFormat& aOther) const {
  return FSize == aOther.FSize && std::equal(FPitch, FPitch + 3, aOther.FPitch) &&
         std::equal(FLines, FLines + 3, aOther.FLines);
}

TPictureBuffer::TPictureBuffer(const TVideoFormat& aFormat)
    : FFormat(aFormat), FBytes(new uchar[aFormat.Bytes()]) {
  FOffset[1] = aFormat.PlaneBytes(0);
  FOffset[2] = FOffset[1] + aFormat.PlaneBytes(1);
}

const TVideoFormat& TVideoPicture::Format() const {
  static const TVideoFormat none;
  return FBuffer ? FBuffer->FFormat : none;
}

bool TVideoPicture::SamePixels(const TVideoPicture& aOther) const {
  if (isNull() || aOther.isNull()) return false;
  if (FBuffer == aOther.FBuffer) return true;
  if (!(Format() == aOther.Format())) return false;
  return std::memcmp(FBuffer->FBytes.get(), aOther.FBuffer->FBytes.get(), Format().Bytes()) == 0;
}

QImage TVideoPicture::ToImage() const {
  QImage image;
  ToImage(image);
  return image;
}

void TVideoPicture::ToImage(QImage& aImage) const {
  if (isNull() || Size().isEmpty()) {
    aImage = {};
    return;
  }
  // A picture of another size, or one that another QImage shares, is not written into.
  if (aImage.size() != Size() || aImage.format() != QImage::Format_RGB32 || !aImage.isDetached())
    aImage = QImage(Size(), QImage::Format_RGB32);
  if (aImage.isNull()) return;
  I420ToRgb32(Plane(0), Pitch(0), Plane(1), Plane(2), Pitch(1), Size().width(), Size().height(),
              Size().height() > 576, aImage.bits(), int(aImage.bytesPerLine()));
}

TPictureRing::TPictureRing(const TVideoFormat& aFormat, int aCapacity)
    : FFormat(aFormat), FCapacity(std::max(1, aCapacity)) {}

TPictureRing::~TPictureRing() = default;

std::shared_ptr<TPictureBuffer> TPictureRing::Take() {
  std::unique_ptr<TPictureBuffer> buffer;
  {
    const std::lock_guard<std::mutex> lock(FMutex);
    if (!FFree.empty()) {
      buffer = std::move(FFree.back());
      FFree.pop_back();
    } else if (FMade < FCapacity) {
      ++FMade;
    } else {
      return nullptr;
    }
  }
  // Made outside the lock: a 1080p picture is 3 MB.
  if (!buffer) buffer = std::make_unique<TPictureBuffer>(FFormat);
  // The deleter keeps the ring alive until the buffer is back.
  return std::shared_ptr<TPictureBuffer>(
      buffer.release(),
      [ring = shared_from_this()](TPictureBuffer* aBuffer) { ring->Return(aBuffer); });
}

TVideoPicture TPictureRing::Publish(std::shared_ptr<TPictureBuffer> aBuffer) {
  return TVideoPicture(std::move(aBuffer));
}

int TPictureRing::Made() const {
  const std::lock_guard<std::mutex> lock(FMutex);
  return FMade;
}

void TPictureRing::Return(TPictureBuffer* aBuffer) {
  const std::lock_guard<std::mutex> lock(FMutex);
  FFree.emplace_back(aBuffer);
}

namespace {

// Fixed-point (16 fractional bits) coefficients of limited-range Y'CbCr to R'G'B'.
struct TYuvCoefficients {
  int FY, FRv, FGu, FGv, FBu;
};
constexpr TYuvCoefficients kBt601 = {76309, 104597, 25675, 53279, 132201};
constexpr TYuvCoefficients kBt709 = {76309, 117489, 13975, 34925, 138438};

} // namespace

// Every pixel of every picture drawn without OpenGL goes through here (60 million a second for
// 1080p at 30 pictures a second): the chroma terms are worked out once per pair of lines, so
// that the loop over a line's pixels is plain arithmetic the compiler turns into vector code
// (about 4 ms for a 1080p picture on one core, against 14 ms done pixel by pixel).
void I420ToRgb32(const uchar* aY, int aYPitch, const uchar* aU, const uchar* aV, int aUvPitch,
                 int aWidth, int aHeight, bool aBt709, uchar* aOut, int aOutStride) {
  const TYuvCoefficients& k = aBt709 ? kBt709 : kBt601;
  // What each pixel of a line adds to its luma for red, green and blue, with the rounding and
  // the luma's offset of 16.
  std::vector<int> red(size_t(aWidth) + 1), green(size_t(aWidth) + 1), blue(size_t(aWidth) + 1);
  const int bias = 32768 - 16 * k.FY;
  for (int row = 0; row < aHeight; ++row) {
    if (row % 2 == 0) {
      const uchar* u = aU + size_t(row / 2) * aUvPitch;
      const uchar* v = aV + size_t(row / 2) * aUvPitch;
      for (int c = 0; c < (aWidth + 1) / 2; ++c) {
        const int cb = int(u[c]) - 128;
        const int cr = int(v[c]) - 128;
        red[2 * c] = red[2 * c + 1] = k.FRv * cr + bias;
        green[2 * c] = green[2 * c + 1] = bias - k.FGu * cb - k.FGv * cr;
        blue[2 * c] = blue[2 * c + 1] = k.FBu * cb + bias;
      }
    }
    const uchar* y = aY + size_t(row) * aYPitch;
    auto* out = reinterpret_cast<quint32*>(aOut + size_t(row) * aOutStride);
    const int* r = red.data();
    const int* g = green.data();
    const int* b = blue.data();
    for (int x = 0; x < aWidth; ++x) {
      const int luma = int(y[x]) * k.FY;
      const int cr = std::clamp((luma + r[x]) >> 16, 0, 255);
      const int cg = std::clamp((luma + g[x]) >> 16, 0, 255);
      const int cb = std::clamp((luma + b[x]) >> 16, 0, 255);
      out[x] = 0xff000000u | (quint32(cr) << 16) | (quint32(cg) << 8) | quint32(cb);
    }
  }
}

} // namespace od
