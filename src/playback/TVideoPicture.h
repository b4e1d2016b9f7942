#pragma once
// The pictures libvlc hands the player: I420 (a full-size luma plane, then two chroma planes of
// half the width and height) in buffers of ours, one ring of them per video format.
//
// A TVideoPicture is a shared, read-only handle to one buffer: the buffer goes back to its ring
// when the last handle to it goes, and only then is it written again. Handles may be copied and
// released on any thread; the pixels of a picture never change while a handle to it exists.

#include <QImage>
#include <QSize>
#include <QtGlobal>
#include <memory>
#include <mutex>
#include <vector>

namespace od {

// The planes of one picture format: each plane's bytes per line and lines.
struct TVideoFormat {
  QSize FSize;
  int FPitch[3] = {0, 0, 0};
  int FLines[3] = {0, 0, 0};
  // Rows of the luma plane and of both chroma planes exactly as wide as the picture, so that
  // they upload without a row length: I420 at aSize.
  static TVideoFormat I420(const QSize& aSize);
  size_t PlaneBytes(int aPlane) const { return size_t(FPitch[aPlane]) * size_t(FLines[aPlane]); }
  size_t Bytes() const { return PlaneBytes(0) + PlaneBytes(1) + PlaneBytes(2); }
  bool operator==(const TVideoFormat& aOther) const;
};

class TPictureRing;

// One buffer of a ring: the three planes in one block.
struct TPictureBuffer {
  explicit TPictureBuffer(const TVideoFormat& aFormat);
  uchar* Plane(int aPlane) const { return FBytes.get() + FOffset[aPlane]; }
  // The ring's, which lives as long as any of its buffers is out.
  const TVideoFormat& FFormat;
  std::unique_ptr<uchar[]> FBytes;
  size_t FOffset[3] = {0, 0, 0};
  // Set by whoever fills the buffer, before it is handed out as a picture.
  qint64 FDisplayNs = 0;
  quint64 FSerial = 0;
};

class TVideoPicture {
public:
  TVideoPicture() = default;
  bool isNull() const { return !FBuffer; }
  // The format of the ring the picture came from (an empty one for a null picture).
  const TVideoFormat& Format() const;
  QSize Size() const { return Format().FSize; }
  const uchar* Plane(int aPlane) const { return FBuffer ? FBuffer->Plane(aPlane) : nullptr; }
  int Pitch(int aPlane) const { return Format().FPitch[aPlane]; }
  // When libvlc asked for the picture to be shown (SteadyNs), and how many pictures it had
  // asked to show before it since the media started (its number among them, from 1).
  qint64 DisplayNs() const { return FBuffer ? FBuffer->FDisplayNs : 0; }
  quint64 Serial() const { return FBuffer ? FBuffer->FSerial : 0; }
  // The same picture (the same buffer, which is not written again while either handle exists).
  bool Is(const TVideoPicture& aOther) const { return FBuffer == aOther.FBuffer; }
  // The same pixels as this picture.
  bool SamePixels(const TVideoPicture& aOther) const;
  // The picture in RGB at its own size (a null image for a null picture): BT.709 colours above
  // 576 lines, BT.601 up to them, limited range, as libvlc's own outputs take a picture that
  // names no colour space.
  QImage ToImage() const;
  // The same into aImage, whose pixels are written over when it has the picture's size and
  // format and shares them with no other image (a picture drawn again and again reuses one).
  void ToImage(QImage& aImage) const;

private:
  friend class TPictureRing;
  explicit TVideoPicture(std::shared_ptr<TPictureBuffer> aBuffer) : FBuffer(std::move(aBuffer)) {}
  std::shared_ptr<TPictureBuffer> FBuffer;
};

// A ring of at most Capacity buffers of one format, made as they are first needed. Take and
// Publish are for the one thread that fills buffers; a buffer comes back by itself when the last
// handle to it goes, and the ring lives as long as any of its buffers is out.
class TPictureRing : public std::enable_shared_from_this<TPictureRing> {
public:
  TPictureRing(const TVideoFormat& aFormat, int aCapacity);
  ~TPictureRing();
  const TVideoFormat& Format() const { return FFormat; }
  int Capacity() const { return FCapacity; }

  // A buffer that no picture holds, to fill; null when all Capacity buffers are held.
  std::shared_ptr<TPictureBuffer> Take();
  // Makes the filled buffer a picture.
  TVideoPicture Publish(std::shared_ptr<TPictureBuffer> aBuffer);
  // Buffers made so far (held or free), for tests and measurements.
  int Made() const;

private:
  void Return(TPictureBuffer* aBuffer);

  const TVideoFormat FFormat;
  const int FCapacity;
  mutable std::mutex FMutex;
  std::vector<std::unique_ptr<TPictureBuffer>> FFree;
  int FMade = 0;
};

// Converts an I420 picture to RGB32 pixels (0xffRRGGBB), aWidth x aHeight, into aOut with
// aOutStride bytes a line; aBt709 chooses the colours (else BT.601), limited range.
void I420ToRgb32(const uchar* aY, int aYPitch, const uchar* aU, const uchar* aV, int aUvPitch,
                 int aWidth, int aHeight, bool aBt709, uchar* aOut, int aOutStride);

} // namespace od
