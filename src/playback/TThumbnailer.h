#pragma once
// Pictures of the lesson's media at given times, made in the background: for the picture over
// the track bar, the outline of the play list and the study sheet. One worker thread at the
// lowest priority (nice 19, which its decoding threads inherit) decodes them with FFmpeg and
// keeps them in the cache (ThumbnailCache.h); the thread that made the thumbnailer never waits
// on it and hears of each picture through a queued call, as Ready or Failed.
//
// A request may be cancelled, or superseded by a later one of its lane: the pointer moving over
// the bar asks for many times, and only the last one matters. A request cancelled or superseded
// is never delivered, whatever the worker had made of it; one being decoded is abandoned.
// Requests go by priority (the higher first), then in the order they came.
//
// The media last decoded stays open for kIdleCloseMs after the last request, so that a run of
// requests on one lesson seeks rather than reopens; then its decoder and its memory go.
// Destroying the thumbnailer abandons what it was doing and waits for its thread to end.

#include "playback/ThumbnailCache.h"
#include "playback/ThumbnailDecoder.h"

#include <QHash>
#include <QImage>
#include <QMetaType>
#include <QObject>
#include <QSet>
#include <QSize>
#include <QString>
#include <atomic>
#include <memory>

namespace od {

struct TThumbnailRequest {
  QString FMedia; // the media file's path
  qint64 FTimeMs = 0;
  // The box the picture fits in, keeping the video's shape (160x90 gives a 4:3 video 120x90).
  QSize FSize{160, 90};
  TPictureMode FMode = TPictureMode::pmExact;
};

struct TThumbnail {
  quint64 FId = 0;
  TThumbnailRequest FRequest;
  QImage FPicture; // Format_RGB32
  // When the picture starts to show in the media (for a keyframe, the keyframe's time).
  qint64 FPictureMs = -1;
  bool FFromCache = false;
};

class TThumbnailer : public QObject {
  Q_OBJECT
public:
  static constexpr int kIdleCloseMs = 10000;

  // Keeps its pictures in aCacheFolder (by default CacheFolder() + "thumbnails/"), at most
  // aCacheLimit bytes of them.
  explicit TThumbnailer(QObject* aParent = nullptr, const QString& aCacheFolder = QString(),
                        qint64 aCacheLimit = TThumbnailCache::kDefaultLimit);
  ~TThumbnailer() override;

  // Asks for a picture; its id, never 0. A request of lane aLane other than 0 supersedes the
  // lane's request not yet delivered. Called on the thread that made the thumbnailer, as are
  // the others.
  quint64 Request(const TThumbnailRequest& aRequest, int aLane = 0, int aPriority = 0);
  void Cancel(quint64 aId);
  void CancelAll();
  // Whether aId is asked for and not yet delivered, cancelled or superseded.
  bool isPending(quint64 aId) const { return FPending.contains(aId); }
  int PendingCount() const { return int(FPending.size()); }

  // Pictures decoded so far, and pictures found in the cache (whether delivered or not).
  qint64 DecodedCount() const { return FDecoded.load(); }
  qint64 CacheHitCount() const { return FHits.load(); }

signals:
  void Ready(const od::TThumbnail& aThumbnail);
  // aWhy in English, for the log: the media cannot be opened or has no picture there.
  void Failed(quint64 aId, const od::TThumbnailRequest& aRequest, const QString& aWhy);

private:
  struct TWorker;
  void Deliver(quint64 aId, const TThumbnail& aThumbnail, const QString& aWhy);

  std::unique_ptr<TWorker> FWorker;
  QSet<quint64> FPending;
  QHash<int, quint64> FLanes; // lane -> its request not yet delivered
  quint64 FNextId = 1;
  std::atomic<qint64> FDecoded{0}, FHits{0};
};

} // namespace od

Q_DECLARE_METATYPE(od::TThumbnail)
Q_DECLARE_METATYPE(od::TThumbnailRequest)
