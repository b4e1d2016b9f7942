#pragma once
// Single pictures of a media file, decoded with FFmpeg's libraries (libavformat, libavcodec,
// libswscale: the ones libvlc decodes with), for the lesson's small pictures. One media file is
// open at a time; seeking and decoding a picture costs a fraction of what a second libvlc
// player would (bench/playback/ThumbnailBench.cpp). Not tied to a thread, but used by one
// thread at a time: the thumbnailer's worker.

#include <QImage>
#include <QSize>
#include <QString>
#include <atomic>
#include <memory>

namespace od {

// Which picture a time asks for.
enum class TPictureMode {
  pmExact,    // the picture shown at that time: decoded from the keyframe before it
  pmKeyframe, // the keyframe nearest that time, before or after it: one picture decoded
};

struct TDecodedPicture {
  // Format_RGB32, as large as fits in the box asked for with the video's shape as shown
  // (its sample aspect ratio and rotation applied); null when there is none.
  QImage FImage;
  // When the picture starts to show, in milliseconds from the start of the video.
  qint64 FTimeMs = -1;
};

class TThumbnailDecoder {
public:
  // aThreads: libavcodec's decoding threads; 0 chooses DefaultThreads().
  explicit TThumbnailDecoder(int aThreads = 0);
  ~TThumbnailDecoder();
  TThumbnailDecoder(const TThumbnailDecoder&) = delete;
  TThumbnailDecoder& operator=(const TThumbnailDecoder&) = delete;

  // Half the processors, 1 to 8. An exact picture is decoded from the keyframe before it, up to
  // a keyframe interval of pictures (250 by default with x264: 8 s at 30 fps): on 1080p H.264,
  // some 7 ms of processor time a picture here, which threads share; each thread holds its own
  // pictures, some 8-10 MB at 1080p (bench/playback/ThumbnailBench.cpp).
  static int DefaultThreads();
  // Boxes larger than this are refused: small pictures, not frames (4096x4096 is 64 MB).
  static constexpr int kMaxSide = 4096;

  // Opens aPath, closing what was open; false, with *aWhy in English for the log, when it has
  // no video stream that can be decoded. aAbort, when set while it reads, ends it (false).
  bool Open(const QString& aPath, QString* aWhy = nullptr,
            const std::atomic<bool>* aAbort = nullptr);
  void Close();
  bool isOpen() const;
  // The path given to Open.
  QString Path() const;

  // The start of the keyframe nearest aTimeMs (ms), from the media's index; -1 when the media
  // has no index of its keyframes (then pmKeyframe takes the keyframe a seek finds, at or
  // before the time).
  qint64 NearestKeyframeMs(qint64 aTimeMs) const;

  // The picture at aTimeMs (from the start of the video; past its end, the last picture),
  // fitting in aBox. Empty when none can be decoded, when aBox is empty or larger than
  // kMaxSide, or when aAbort was set meanwhile (it is looked at between packets and while
  // reading).
  TDecodedPicture Picture(qint64 aTimeMs, TPictureMode aMode, QSize aBox,
                          const std::atomic<bool>* aAbort = nullptr);

  // How many pictures the decoder has decoded since it was made, those it skipped unseen
  // (pictures no other depends on, before the one asked for) not counted.
  qint64 DecodedFrames() const;

private:
  struct TState;
  std::unique_ptr<TState> F;
};

// The size, at most aBox, that a picture of aShown (its size as shown) takes when it is fitted
// in aBox keeping its shape; at least 1x1.
QSize FitInBox(QSize aShown, QSize aBox);

} // namespace od
