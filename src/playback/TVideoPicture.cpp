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
  if (isNull() || Size().isEmpty()) return {};
  QImage image(Size(), QImage::Format_RGB32);
  if (image.isNull()) return {};
  I420ToRgb32(Plane(0), Pitch(0), Plane(1), Plane(2), Pitch(1), Size().width(), Size().height(),
              Size().height() > 576, image.bits(), int(image.bytesPerLine()));
  return image;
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

inline uchar Clamp8(int aValue) {
  return uchar(std::clamp(aValue >> 16, 0, 255));
}

} // namespace

void I420ToRgb32(const uchar* aY, int aYPitch, const uchar* aU, const uchar* aV, int aUvPitch,
                 int aWidth, int aHeight, bool aBt709, uchar* aOut, int aOutStride) {
  const TYuvCoefficients& k = aBt709 ? kBt709 : kBt601;
  for (int row = 0; row < aHeight; ++row) {
    const uchar* y = aY + size_t(row) * aYPitch;
    const uchar* u = aU + size_t(row / 2) * aUvPitch;
    const uchar* v = aV + size_t(row / 2) * aUvPitch;
    auto* out = reinterpret_cast<quint32*>(aOut + size_t(row) * aOutStride);
    for (int x = 0; x < aWidth; ++x) {
      const int luma = (int(y[x]) - 16) * k.FY;
      const int cb = int(u[x / 2]) - 128;
      const int cr = int(v[x / 2]) - 128;
      const uchar r = Clamp8(luma + k.FRv * cr + 32768);
      const uchar g = Clamp8(luma - k.FGu * cb - k.FGv * cr + 32768);
      const uchar b = Clamp8(luma + k.FBu * cb + 32768);
      out[x] = 0xff000000u | (quint32(r) << 16) | (quint32(g) << 8) | b;
    }
  }
}

} // namespace od
