/*
 * Turns requests for pictures of media into results made on one background thread. Request queues
 * a job under the worker's mutex and wakes Run, which picks a job, unlocks and calls Work to find
 * the picture in the cache or decode it. Post then queues a call to Deliver on the owner's thread,
 * which emits Ready or Failed. FPending and FLanes belong to the owner's thread and take no lock.
 * Removing an id from FPending is what finally silences a request, since its result may already be
 * on its way.
 */
#include "playback/TThumbnailer.h"

#include "playback/PlaybackLog.h"
#include "playback/ThumbnailCache.h"

#include <QElapsedTimer>
#include <QHash>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

namespace od {

namespace {

QString ModeText(TPictureMode aMode) {
  return aMode == TPictureMode::pmKeyframe ? QStringLiteral("keyframe") : QStringLiteral("exact");
}

} // namespace

// What the worker thread and the thumbnailer share. Everything under FMutex but FAbort, which
// the decoder reads while it works.
struct TThumbnailer::TWorker {
  struct TJob {
    quint64 FId = 0;
    TThumbnailRequest FRequest;
    int FPriority = 0;
  };

  TThumbnailer* FOwner;
  QString FCacheFolder;
  qint64 FCacheLimit;
  std::mutex FMutex;
  std::condition_variable FWake;
  std::deque<TJob> FJobs;
  quint64 FCurrent = 0; // the job being worked on; 0 for none
  bool FStop = false;
  // Set to abandon the job being worked on (cancelled, superseded, or the thumbnailer going).
  std::atomic<bool> FAbort{false};
  std::thread FThread;

  TWorker(TThumbnailer* aOwner, const QString& aFolder, qint64 aLimit)
      : FOwner(aOwner), FCacheFolder(aFolder), FCacheLimit(aLimit) {}

  // Drops aId, queued or being worked on. Called with FMutex held.
  void DropLocked(quint64 aId) {
    // Ids start at 1, so an idle worker, whose FCurrent is 0, never matches here.
    if (FCurrent == aId) FAbort = true;
    std::erase_if(FJobs, [&](const TJob& aJob) { return aJob.FId == aId; });
  }

  void Run() {
    // The lowest priority for this thread and the decoding threads it starts, which inherit it:
    // playback's threads get the processor first whenever they want it.
    setpriority(PRIO_PROCESS, id_t(gettid()), 19);
    // The decoder, the identity of what it has open and the cache are locals of this thread, so
    // Work uses them without the lock.
    TThumbnailDecoder decoder;
    TMediaIdentity opened;
    TThumbnailCache cache(FCacheFolder, FCacheLimit);
    std::unique_lock lock(FMutex);
    for (;;) {
      const auto hasWork = [&] { return FStop || !FJobs.empty(); };
      if (!hasWork()) {
        if (decoder.isOpen()) {
          // Once the wait times out and the decoder is closed, the next pass takes the wait
          // without a limit, so an idle worker wakes no more until it is notified.
          if (!FWake.wait_for(lock, std::chrono::milliseconds(kIdleCloseMs), hasWork)) {
            decoder.Close();
            opened = {};
          }
          continue;
        }
        FWake.wait(lock, hasWork);
      }
      if (FStop) break;
      // The highest priority, the earliest among equals.
      auto best = FJobs.begin();
      // The strict comparison keeps the earlier job among equals: with priorities 0, 5, 5 in the
      // queue, the second entry is taken.
      for (auto it = FJobs.begin(); it != FJobs.end(); ++it)
        if (it->FPriority > best->FPriority) best = it;
      const TJob job = *best;
      FJobs.erase(best);
      FCurrent = job.FId;
      // Cleared under the same lock that sets FCurrent. A cancel therefore comes either before,
      // and finds the job still queued, or after, and raises the flag again; clearing it once
      // unlocked could wipe out a cancel of this very job.
      FAbort = false;
      lock.unlock();
      Work(job, decoder, opened, cache);
      lock.lock();
      FCurrent = 0;
    }
  }

  void Work(const TJob& aJob, TThumbnailDecoder& aDecoder, TMediaIdentity& aOpened,
            TThumbnailCache& aCache) {
    const TThumbnailRequest& request = aJob.FRequest;
    TThumbnail result;
    result.FId = aJob.FId;
    result.FRequest = request;
    QString why;
    const auto fail = [&](const QString& aWhy) {
      qCDebug(lcThumbnails).noquote() << QStringLiteral("thumbnail failed media=%1 at=%2 why=%3")
                                             .arg(LogQuoted(request.FMedia))
                                             .arg(request.FTimeMs)
                                             .arg(LogQuoted(aWhy));
      Post(aJob.FId, result, aWhy);
    };
    if (request.FSize.isEmpty() || request.FSize.width() > TThumbnailDecoder::kMaxSide ||
        request.FSize.height() > TThumbnailDecoder::kMaxSide)
      return fail(QStringLiteral("no picture of %1x%2")
                      .arg(request.FSize.width())
                      .arg(request.FSize.height()));
    const TMediaIdentity media = IdentifyMedia(request.FMedia, &why);
    if (!media.isValid()) return fail(why);
    const auto open = [&] {
      if (aDecoder.isOpen() && aOpened == media) return true;
      // Forgotten before the attempt, so that a failed open cannot leave the former identity
      // matching a later request.
      aOpened = {};
      if (!aDecoder.Open(media.FPath, &why, &FAbort)) return false;
      aOpened = media;
      return true;
    };
    // A time before the start counts as 0 in the key, while the result carries the request as it
    // was made.
    TThumbnailKey key{media, request.FMode, std::max<qint64>(request.FTimeMs, 0), request.FSize};
    if (request.FMode == TPictureMode::pmKeyframe) {
      // Keyed by the keyframe itself, which needs the media's index.
      if (!open()) return FAbort ? void() : fail(why);
      // Requests at 4100 and 4300 whose nearest keyframe is at 4000 share one cache entry. A
      // negative answer leaves the requested time in the key.
      if (const qint64 keyframe = aDecoder.NearestKeyframeMs(key.FTimeMs); keyframe >= 0)
        key.FTimeMs = keyframe;
    }
    // An exact request reaches this point without opening the media, so a hit costs no decoder.
    if (const std::optional<TCachedPicture> found = aCache.Find(key)) {
      ++FOwner->FHits;
      result.FPicture = found->FImage;
      result.FPictureMs = found->FTimeMs;
      result.FFromCache = true;
      qCDebug(lcThumbnails).noquote()
          << QStringLiteral("thumbnail found media=%1 at=%2 mode=%3 picture=%4")
                 .arg(LogQuoted(request.FMedia))
                 .arg(request.FTimeMs)
                 .arg(ModeText(request.FMode))
                 .arg(result.FPictureMs);
      return Post(aJob.FId, result, QString());
    }
    if (FAbort) return;
    if (!open()) return FAbort ? void() : fail(why);
    QElapsedTimer clock;
    clock.start();
    const TDecodedPicture picture =
        aDecoder.Picture(key.FTimeMs, request.FMode, request.FSize, &FAbort);
    // Tested before the null check, so that a decode cut short is not logged as a failure, nor
    // counted or stored.
    if (FAbort) return;
    if (picture.FImage.isNull()) return fail(QStringLiteral("no picture there"));
    ++FOwner->FDecoded;
    result.FPicture = aCache.Store(key, picture.FImage, picture.FTimeMs);
    result.FPictureMs = picture.FTimeMs;
    qCDebug(lcThumbnails).noquote()
        << QStringLiteral("thumbnail decoded media=%1 at=%2 mode=%3 picture=%4 ms=%5")
               .arg(LogQuoted(request.FMedia))
               .arg(request.FTimeMs)
               .arg(ModeText(request.FMode))
               .arg(result.FPictureMs)
               .arg(clock.elapsed());
    Post(aJob.FId, result, QString());
  }

  // Hands the result to the owner's thread. The owner waits for this thread before it goes, so
  // the call is never left to an object that is gone.
  void Post(quint64 aId, const TThumbnail& aResult, const QString& aWhy) {
    TThumbnailer* owner = FOwner;
    QMetaObject::invokeMethod(
        owner, [owner, aId, aResult, aWhy] { owner->Deliver(aId, aResult, aWhy); },
        Qt::QueuedConnection);
  }
};

TThumbnailer::TThumbnailer(QObject* aParent, const QString& aCacheFolder, qint64 aCacheLimit)
    : QObject(aParent), FWorker(std::make_unique<TWorker>(this, aCacheFolder, aCacheLimit)) {
  // Started in the body, when all the owner's members, the counters among them, are initialised:
  // the thread may use them at once.
  FWorker->FThread = std::thread([worker = FWorker.get()] { worker->Run(); });
}

TThumbnailer::~TThumbnailer() {
  {
    // FStop changes under the mutex so that the worker cannot test it, miss the change and then
    // sleep through the notification.
    const std::lock_guard lock(FWorker->FMutex);
    FWorker->FStop = true;
    FWorker->FAbort = true;
    FWorker->FJobs.clear();
  }
  FWorker->FWake.notify_all();
  FWorker->FThread.join();
}

quint64 TThumbnailer::Request(const TThumbnailRequest& aRequest, int aLane, int aPriority) {
  const quint64 id = FNextId++;
  {
    const std::lock_guard lock(FWorker->FMutex);
    if (aLane != 0) {
      if (const auto it = FLanes.constFind(aLane); it != FLanes.cend()) {
        // A result of the superseded request may already be queued for Deliver, which drops it
        // once the id is gone from here.
        FPending.remove(*it);
        FWorker->DropLocked(*it);
      }
      FLanes.insert(aLane, id);
    }
    FWorker->FJobs.push_back({id, aRequest, aPriority});
  }
  // The worker may finish the job before this line, but Deliver is queued to this same thread and
  // cannot run until Request has returned.
  FPending.insert(id);
  FWorker->FWake.notify_one();
  return id;
}

void TThumbnailer::Cancel(quint64 aId) {
  if (!FPending.remove(aId)) return;
  // Otherwise the lane would go on naming a request that is no longer pending.
  FLanes.removeIf([&](const auto& aLane) { return aLane.value() == aId; });
  const std::lock_guard lock(FWorker->FMutex);
  FWorker->DropLocked(aId);
}

void TThumbnailer::CancelAll() {
  FPending.clear();
  FLanes.clear();
  const std::lock_guard lock(FWorker->FMutex);
  FWorker->FJobs.clear();
  if (FWorker->FCurrent != 0) FWorker->FAbort = true;
}

void TThumbnailer::Deliver(quint64 aId, const TThumbnail& aThumbnail, const QString& aWhy) {
  // Cancelled or superseded after the worker had made it: never delivered.
  if (!FPending.remove(aId)) return;
  FLanes.removeIf([&](const auto& aLane) { return aLane.value() == aId; });
  // A null picture is the mark of failure: Work's fail posts the result without ever filling it
  // in.
  if (aThumbnail.FPicture.isNull())
    emit Failed(aId, aThumbnail.FRequest, aWhy);
  else
    emit Ready(aThumbnail);
}

} // namespace od
