#include "playback/ThumbnailDecoder.h"

#include <QFile>
#include <QThread>
#include <QTransform>
#include <cmath>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/display.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace od {

namespace {

// FFmpeg's error code as text.
QString AvError(int aCode) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(aCode, text, sizeof text);
  return QString::fromUtf8(text);
}

struct TPacketFree {
  void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct TFrameFree {
  void operator()(AVFrame* f) const { av_frame_free(&f); }
};
using TPacket = std::unique_ptr<AVPacket, TPacketFree>;
using TFrame = std::unique_ptr<AVFrame, TFrameFree>;

// How far before the time asked for a seek goes again when it landed after it (an index that
// counts decoding times, a container without one): 1, 2, 4, 8 and 16 s.
constexpr int kSeekRetries = 5;

} // namespace

QSize FitInBox(QSize aShown, QSize aBox) {
  if (aShown.width() <= 0 || aShown.height() <= 0 || aBox.isEmpty()) return QSize(1, 1);
  const double scale =
      std::min(double(aBox.width()) / aShown.width(), double(aBox.height()) / aShown.height());
  return QSize(std::clamp(int(std::lround(aShown.width() * scale)), 1, aBox.width()),
               std::clamp(int(std::lround(aShown.height() * scale)), 1, aBox.height()));
}

int TThumbnailDecoder::DefaultThreads() {
  return std::clamp(QThread::idealThreadCount() / 2, 1, 8);
}

struct TThumbnailDecoder::TState {
  int FThreads = 1;
  QString FPath;
  AVFormatContext* FFormat = nullptr;
  AVCodecContext* FCodec = nullptr;
  AVStream* FStream = nullptr;
  int FStreamIndex = -1;
  // The stream's first time stamp, in its time base: the video's time 0.
  int64_t FStart = 0;
  // Degrees clockwise the picture is turned when shown: 0, 90, 180 or 270.
  int FRotation = 0;
  // What to add to a time of the media's index to get the presentation time a seek takes: an
  // MP4's index holds decoding times, earlier than a picture's by the B-frames' delay.
  int64_t FIndexShift = 0;
  SwsContext* FScaler = nullptr;
  // Read by the format's interrupt callback, on this thread.
  const std::atomic<bool>* FAbort = nullptr;
  qint64 FDecoded = 0;
  // Whether the decoder holds packets or pictures that a flush must drop before the next seek.
  bool FDirty = false;
  // After an exact picture the decoder stands where it stopped: the next exact picture, when
  // no keyframe lies between, goes on from there instead of seeking back to the keyframe, so
  // that times asked for in order (the outline's) decode the pictures between once.
  bool FPositioned = false;
  int64_t FLastTarget = 0;         // the last exact picture's time, in the stream's time base
  TFrame FLast{av_frame_alloc()};  // the picture given for it
  TFrame FAhead{av_frame_alloc()}; // the picture after it, when it was decoded already

  ~TState() { Close(); }

  void Close() {
    Unposition();
    avcodec_free_context(&FCodec);
    avformat_close_input(&FFormat);
    sws_freeContext(FScaler);
    FScaler = nullptr;
    FStream = nullptr;
    FStreamIndex = -1;
    FPath.clear();
  }

  bool Aborted() const { return FAbort && FAbort->load(std::memory_order_relaxed); }

  static int Interrupt(void* aState) { return static_cast<TState*>(aState)->Aborted() ? 1 : 0; }

  int64_t ToStream(qint64 aMs) const {
    return FStart + av_rescale_q(aMs, AVRational{1, 1000}, FStream->time_base);
  }
  qint64 ToMs(int64_t aTs) const {
    return av_rescale_q(aTs - FStart, FStream->time_base, AVRational{1, 1000});
  }

  // The presentation times of the keyframes at or before aTs and at or after it (all in the
  // stream's time base), by the media's index; AV_NOPTS_VALUE where there is none.
  void KeyframesAround(int64_t aTs, int64_t* aBefore, int64_t* aAfter) const {
    *aBefore = *aAfter = AV_NOPTS_VALUE;
    const int count = avformat_index_get_entries_count(FStream);
    if (count <= 0) return;
    const int64_t target = aTs - FIndexShift;
    // An entry not marked a keyframe is passed over.
    const auto keyframeAt = [&](int aIndex, int aStep) -> const AVIndexEntry* {
      for (int i = aIndex; i >= 0 && i < count; i += aStep) {
        const AVIndexEntry* entry = avformat_index_get_entry(FStream, i);
        if (entry && (entry->flags & AVINDEX_KEYFRAME)) return entry;
      }
      return nullptr;
    };
    const int before = av_index_search_timestamp(FStream, target, AVSEEK_FLAG_BACKWARD);
    const int after = av_index_search_timestamp(FStream, target, 0);
    if (const AVIndexEntry* b = before >= 0 ? keyframeAt(before, -1) : nullptr)
      *aBefore = b->timestamp + FIndexShift;
    if (const AVIndexEntry* a = after >= 0 ? keyframeAt(after, +1) : nullptr)
      *aAfter = a->timestamp + FIndexShift;
  }

  // The presentation time of the keyframe nearest aTs, before or after it; AV_NOPTS_VALUE
  // when the media has no index.
  int64_t NearestKeyframe(int64_t aTs) const {
    int64_t before = AV_NOPTS_VALUE, after = AV_NOPTS_VALUE;
    KeyframesAround(aTs, &before, &after);
    if (before == AV_NOPTS_VALUE) return after;
    if (after == AV_NOPTS_VALUE) return before;
    return aTs - before <= after - aTs ? before : after;
  }

  void Unposition() {
    FPositioned = false;
    if (FLast) av_frame_unref(FLast.get());
    if (FAhead) av_frame_unref(FAhead.get());
  }

  // Whether an exact picture at aTarget can go on from the last one: it is not earlier, and
  // the keyframe before it is not later than the last one's time, by the media's index.
  bool CanGoOn(int64_t aTarget) const {
    if (!FPositioned || aTarget < FLastTarget) return false;
    int64_t before = AV_NOPTS_VALUE, after = AV_NOPTS_VALUE;
    KeyframesAround(aTarget, &before, &after);
    return before != AV_NOPTS_VALUE && before <= FLastTarget;
  }

  // Seeks to the keyframe at or before aTs (stream time base) and empties the decoder.
  bool SeekBefore(int64_t aTs) {
    Unposition();
    if (FDirty) avcodec_flush_buffers(FCodec);
    FDirty = false;
    return av_seek_frame(FFormat, FStreamIndex, aTs, AVSEEK_FLAG_BACKWARD) >= 0 ||
           av_seek_frame(FFormat, FStreamIndex, aTs, AVSEEK_FLAG_BACKWARD | AVSEEK_FLAG_ANY) >= 0;
  }

  // The next packet of the video stream; false at the end (or on an error, or aborted).
  bool ReadVideoPacket(AVPacket* aPacket) {
    for (;;) {
      if (Aborted()) return false;
      av_packet_unref(aPacket);
      if (av_read_frame(FFormat, aPacket) < 0) return false;
      if (aPacket->stream_index == FStreamIndex) return true;
    }
  }

  // The picture's time stamp in the stream's time base.
  static int64_t TimeOf(const AVFrame* aFrame) {
    return aFrame->best_effort_timestamp != AV_NOPTS_VALUE ? aFrame->best_effort_timestamp
                                                           : aFrame->pts;
  }

  // How long a picture shows, in the stream's time base; 0 when nothing says.
  int64_t DurationOf(const AVFrame* aFrame) const {
    if (aFrame->pkt_duration > 0) return aFrame->pkt_duration;
    const AVRational rate =
        FStream->avg_frame_rate.num > 0 ? FStream->avg_frame_rate : FStream->r_frame_rate;
    if (rate.num <= 0 || rate.den <= 0) return 0;
    return av_rescale_q(1, av_inv_q(rate), FStream->time_base);
  }

  // The size the picture shows at, its sample aspect ratio applied (before any rotation).
  QSize ShownSize(AVFrame* aFrame) const {
    const AVRational sar = av_guess_sample_aspect_ratio(FFormat, FStream, aFrame);
    int width = aFrame->width;
    if (sar.num > 0 && sar.den > 0)
      width = int(std::lround(double(aFrame->width) * sar.num / sar.den));
    return QSize(std::max(width, 1), aFrame->height);
  }

  // aFrame scaled into aBox (as it shows: aspect and rotation applied) as an RGB32 image.
  QImage Convert(AVFrame* aFrame, QSize aBox) {
    const bool turned = FRotation == 90 || FRotation == 270;
    const QSize shown = ShownSize(aFrame);
    QSize size = FitInBox(turned ? shown.transposed() : shown, aBox);
    if (turned) size.transpose();
    FScaler = sws_getCachedContext(FScaler, aFrame->width, aFrame->height,
                                   AVPixelFormat(aFrame->format), size.width(), size.height(),
                                   AV_PIX_FMT_BGRA, SWS_AREA, nullptr, nullptr, nullptr);
    if (!FScaler) return {};
    QImage image(size, QImage::Format_RGB32);
    if (image.isNull()) return {};
    uint8_t* planes[4] = {image.bits(), nullptr, nullptr, nullptr};
    int strides[4] = {int(image.bytesPerLine()), 0, 0, 0};
    if (sws_scale(FScaler, aFrame->data, aFrame->linesize, 0, aFrame->height, planes, strides) <= 0)
      return {};
    if (FRotation != 0) image = image.transformed(QTransform().rotate(FRotation));
    return image;
  }

  // Sends aPacket (nullptr: the end) and takes the pictures it gives into aOnFrame, which
  // returns true to stop. Returns 1 when aOnFrame stopped, 0 to go on, -1 on an error that
  // ends the decoding.
  template <class TOnFrame> int Feed(const AVPacket* aPacket, AVFrame* aFrame, TOnFrame aOnFrame) {
    int sent = avcodec_send_packet(FCodec, aPacket);
    FDirty = true;
    if (sent < 0 && sent != AVERROR(EAGAIN) && sent != AVERROR_EOF) {
      // A damaged packet: the decoder goes on with the next one.
      if (aPacket) return 0;
      return -1;
    }
    for (;;) {
      const int got = avcodec_receive_frame(FCodec, aFrame);
      if (got == AVERROR(EAGAIN)) return 0;
      if (got < 0) return aPacket ? 0 : -1;
      ++FDecoded;
      if (aOnFrame(aFrame)) return 1;
      av_frame_unref(aFrame);
    }
  }
};

TThumbnailDecoder::TThumbnailDecoder(int aThreads) : F(std::make_unique<TState>()) {
  F->FThreads = aThreads > 0 ? aThreads : DefaultThreads();
}

TThumbnailDecoder::~TThumbnailDecoder() = default;

bool TThumbnailDecoder::isOpen() const {
  return F->FCodec != nullptr;
}
QString TThumbnailDecoder::Path() const {
  return F->FPath;
}
qint64 TThumbnailDecoder::DecodedFrames() const {
  return F->FDecoded;
}

void TThumbnailDecoder::Close() {
  F->Close();
}

bool TThumbnailDecoder::Open(const QString& aPath, QString* aWhy, const std::atomic<bool>* aAbort) {
  Close();
  const auto fail = [&](const QString& aText) {
    if (aWhy) *aWhy = aText;
    Close();
    return false;
  };
  F->FAbort = aAbort;
  F->FFormat = avformat_alloc_context();
  if (!F->FFormat) return fail(QStringLiteral("out of memory"));
  F->FFormat->interrupt_callback = AVIOInterruptCB{&TState::Interrupt, F.get()};
  // Only files: a path never reaches the network or another protocol FFmpeg knows.
  AVDictionary* options = nullptr;
  av_dict_set(&options, "protocol_whitelist", "file", 0);
  const QByteArray path = "file:" + QFile::encodeName(aPath);
  int result = avformat_open_input(&F->FFormat, path.constData(), nullptr, &options);
  av_dict_free(&options);
  if (result < 0) {
    F->FFormat = nullptr; // freed by the failed open
    return fail(AvError(result));
  }
  // MP4 and Matroska say what their streams hold in their headers; other containers (MPEG-TS)
  // are probed from their first packets.
  const auto videoKnown = [&] {
    const int index = av_find_best_stream(F->FFormat, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (index < 0) return false;
    const AVCodecParameters* p = F->FFormat->streams[index]->codecpar;
    return p->width > 0 && p->height > 0 && p->codec_id != AV_CODEC_ID_NONE;
  };
  if (!videoKnown() && (result = avformat_find_stream_info(F->FFormat, nullptr)) < 0)
    return fail(AvError(result));
  const AVCodec* codec = nullptr;
  F->FStreamIndex = av_find_best_stream(F->FFormat, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
  if (F->FStreamIndex < 0 || !codec) return fail(QStringLiteral("no video stream to decode"));
  F->FStream = F->FFormat->streams[F->FStreamIndex];
  // Cover art is a still picture in a stream of its own, no video.
  if (F->FStream->disposition & AV_DISPOSITION_ATTACHED_PIC)
    return fail(QStringLiteral("no video stream, only a still picture"));
  // Every other stream's packets are dropped by the demuxer, not read and thrown away here.
  for (unsigned i = 0; i < F->FFormat->nb_streams; ++i)
    if (int(i) != F->FStreamIndex) F->FFormat->streams[i]->discard = AVDISCARD_ALL;
  F->FCodec = avcodec_alloc_context3(codec);
  if (!F->FCodec) return fail(QStringLiteral("out of memory"));
  if ((result = avcodec_parameters_to_context(F->FCodec, F->FStream->codecpar)) < 0)
    return fail(AvError(result));
  F->FCodec->thread_count = F->FThreads;
  F->FCodec->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
  F->FCodec->pkt_timebase = F->FStream->time_base;
  if ((result = avcodec_open2(F->FCodec, codec, nullptr)) < 0) return fail(AvError(result));
  F->FStart = F->FStream->start_time != AV_NOPTS_VALUE ? F->FStream->start_time : 0;
  F->FRotation = 0;
  size_t sideSize = 0;
  if (const uint8_t* matrix =
          av_stream_get_side_data(F->FStream, AV_PKT_DATA_DISPLAYMATRIX, &sideSize);
      matrix && sideSize >= 9 * sizeof(int32_t)) {
    // Counter-clockwise, as FFmpeg gives it; the picture is turned the other way to show.
    const double angle = av_display_rotation_get(reinterpret_cast<const int32_t*>(matrix));
    if (std::isfinite(angle)) F->FRotation = ((int(std::lround(-angle / 90)) % 4 + 4) % 4) * 90;
  }
  // The first packet is the index's first entry: the two times tell the index's shift.
  F->FIndexShift = 0;
  if (avformat_index_get_entries_count(F->FStream) > 0) {
    TPacket packet(av_packet_alloc());
    const AVIndexEntry* first = avformat_index_get_entry(F->FStream, 0);
    if (packet && first && F->ReadVideoPacket(packet.get()) && packet->pts != AV_NOPTS_VALUE) {
      const int64_t shift = packet->pts - first->timestamp;
      // Anything but a small delay is no shift of the kind: a first entry that is not the
      // first packet.
      const int64_t bound = av_rescale_q(10, AVRational{1, 1}, F->FStream->time_base);
      if (shift >= -bound && shift <= bound) F->FIndexShift = shift;
    }
  }
  F->FDirty = false;
  F->FPath = aPath;
  return true;
}

qint64 TThumbnailDecoder::NearestKeyframeMs(qint64 aTimeMs) const {
  if (!isOpen()) return -1;
  const int64_t keyframe = F->NearestKeyframe(F->ToStream(std::max<qint64>(aTimeMs, 0)));
  return keyframe == AV_NOPTS_VALUE ? -1 : std::max<qint64>(0, F->ToMs(keyframe));
}

TDecodedPicture TThumbnailDecoder::Picture(qint64 aTimeMs, TPictureMode aMode, QSize aBox,
                                           const std::atomic<bool>* aAbort) {
  if (!isOpen() || aBox.isEmpty() || aBox.width() > kMaxSide || aBox.height() > kMaxSide) return {};
  F->FAbort = aAbort;
  TPacket packet(av_packet_alloc());
  TFrame frame(av_frame_alloc()), kept(av_frame_alloc());
  if (!packet || !frame || !kept) return {};
  aTimeMs = std::max<qint64>(aTimeMs, 0);
  TDecodedPicture result;
  const auto take = [&](AVFrame* aFrame) {
    result.FImage = F->Convert(aFrame, aBox);
    result.FTimeMs =
        result.FImage.isNull() ? -1 : std::max<qint64>(F->ToMs(TState::TimeOf(aFrame)), 0);
    return result;
  };

  if (aMode == TPictureMode::pmKeyframe) {
    // Sought by its own time stamp: one rounded to milliseconds may fall just before it.
    const int64_t keyframe = F->NearestKeyframe(F->ToStream(aTimeMs));
    if (!F->SeekBefore(keyframe != AV_NOPTS_VALUE ? keyframe : F->ToStream(aTimeMs))) return {};
    // The keyframe alone: sent, then the end, so that frame threads give it at once instead of
    // waiting for the pictures after it.
    while (F->ReadVideoPacket(packet.get())) {
      if (!(packet->flags & AV_PKT_FLAG_KEY)) continue;
      bool got = false;
      if (F->Feed(packet.get(), frame.get(), [&](AVFrame*) { return got = true; }) < 0) break;
      if (!got) F->Feed(nullptr, frame.get(), [&](AVFrame*) { return got = true; });
      if (got) return take(frame.get());
      if (F->Aborted()) return {};
      // A keyframe the decoder could not use (damaged): the next one.
      avcodec_flush_buffers(F->FCodec);
    }
    return {};
  }

  // The exact picture: the last one starting at or before the time, decoded from the keyframe
  // before it (or from where the last one stopped). Pictures before it that no other picture
  // depends on are not decoded at all.
  const int64_t target = F->ToStream(aTimeMs);
  int64_t seekTo = target;
  for (int retry = 0; retry <= kSeekRetries; ++retry) {
    const bool goOn = retry == 0 && F->CanGoOn(target);
    bool first = !goOn, tooLate = false, have = false;
    av_frame_unref(kept.get());
    TFrame ahead(av_frame_alloc());
    if (!ahead) return {};
    if (goOn) {
      av_frame_move_ref(kept.get(), F->FLast.get());
      av_frame_move_ref(ahead.get(), F->FAhead.get());
      have = true;
    } else if (!F->SeekBefore(seekTo)) {
      if (seekTo <= F->FStart) return {};
      seekTo = F->FStart;
      continue;
    }
    F->FPositioned = false;
    const auto onFrame = [&](AVFrame* aFrame) {
      const int64_t at = TState::TimeOf(aFrame);
      if (first && at != AV_NOPTS_VALUE && at > target && seekTo > F->FStart) {
        tooLate = true; // the seek landed past the time: go back further
        return true;
      }
      first = false;
      if (at == AV_NOPTS_VALUE || at <= target) {
        av_frame_unref(kept.get());
        av_frame_move_ref(kept.get(), aFrame);
        have = true;
        const int64_t duration = F->DurationOf(kept.get());
        // The picture showing at the time: done without decoding the next one.
        return at != AV_NOPTS_VALUE && duration > 0 && at + duration > target;
      }
      // The first picture after the time: the one before it shows at the time, or, with none
      // before (a time before the first picture), this one. It is kept for the next time.
      if (!have) {
        av_frame_move_ref(kept.get(), aFrame);
        have = true;
      } else {
        av_frame_move_ref(F->FAhead.get(), aFrame);
      }
      return true;
    };
    int fed = 0;
    if (goOn) {
      // What was decoded already: the picture given last time, and the one after it.
      const int64_t at = TState::TimeOf(kept.get());
      const int64_t duration = F->DurationOf(kept.get());
      if (at != AV_NOPTS_VALUE && duration > 0 && at + duration > target) {
        av_frame_move_ref(F->FAhead.get(), ahead.get());
        fed = 1;
      } else if (ahead->buf[0]) {
        fed = onFrame(ahead.get()) ? 1 : 0;
      }
    }
    while (fed == 0 && F->ReadVideoPacket(packet.get())) {
      const bool before = packet->pts != AV_NOPTS_VALUE && packet->duration > 0 &&
                          packet->pts + packet->duration <= target;
      F->FCodec->skip_frame = before ? AVDISCARD_NONREF : AVDISCARD_DEFAULT;
      fed = F->Feed(packet.get(), frame.get(), onFrame);
    }
    F->FCodec->skip_frame = AVDISCARD_DEFAULT;
    if (F->Aborted()) {
      F->Unposition();
      return {};
    }
    if (fed == 0) F->Feed(nullptr, frame.get(), onFrame); // the end: what the decoder holds
    if (tooLate) {
      seekTo =
          target - av_rescale_q(qint64(1000) << retry, AVRational{1, 1000}, F->FStream->time_base);
      if (seekTo < F->FStart || retry == kSeekRetries - 1) seekTo = F->FStart;
      continue;
    }
    if (!have) return {};
    // Stopped on the picture, not at the end of the stream: the next time may go on from here.
    if (fed == 1 && av_frame_ref(F->FLast.get(), kept.get()) >= 0) {
      F->FPositioned = true;
      F->FLastTarget = target;
    } else {
      F->Unposition();
    }
    return take(kept.get());
  }
  return {};
}

} // namespace od
