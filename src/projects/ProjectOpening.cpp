#include "ProjectOpening.h"

#include "script/TManager.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMetaObject>
#include <QThreadPool>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <malloc.h>
#include <mutex>
#include <sys/resource.h>

namespace od {

namespace {

// Openings read at once; more wait for a reader (an abandoned one stops within moments).
constexpr int kReaders = 4;
// How long a script waits to be freed once its model has been read.
constexpr std::chrono::seconds kFreeDelay(2);

// The pools are never destroyed: a pool's destructor waits for its threads without a bound,
// which the program's end does not (WaitForProjectReaders).
QThreadPool& Readers() {
  static QThreadPool* pool = [] {
    auto* readers = new QThreadPool;
    readers->setMaxThreadCount(kReaders);
    return readers;
  }();
  return *pool;
}

// One thread frees the scripts, one after another: its priority is the lowest, for good.
QThreadPool& Freer() {
  static QThreadPool* pool = [] {
    auto* freer = new QThreadPool;
    freer->setMaxThreadCount(1);
    return freer;
  }();
  return *pool;
}

// Set at the program's end: the scripts waiting to be freed are freed at once. Never destroyed
// either: a script may still wait on it as the program's statics go.
struct TEnding {
  std::mutex FMutex;
  std::condition_variable FNow;
  bool FEnding = false;
};
TEnding& Ending() {
  static TEnding* ending = new TEnding;
  return *ending;
}

// Scripts handed to FreeScriptLater and not freed yet.
std::atomic_int gWaitingToBeFreed{0};

} // namespace

// What the opening and its reader share. The reader has FEntry to itself until it is done; the
// opening's thread alone touches FDone.
struct TProjectOpening::TShared {
  std::atomic_bool FStop{false};
  std::unique_ptr<TProjectEntry> FEntry;
  bool FRead = false; // Read succeeded: Finish is to run
  TDone FDone;
};

TProjectOpening::TProjectOpening(const QString& aFullName, TDone aDone)
    : FFullName(aFullName), F(std::make_shared<TShared>()) {
  F->FEntry = std::make_unique<TProjectEntry>(aFullName, TProjectEntry::TDeferred());
  F->FDone = std::move(aDone);
  Readers().start([shared = F]() mutable {
    shared->FRead = !shared->FStop && shared->FEntry->Read(shared->FStop);
    // The posted call holds no share: an opening dropped meanwhile takes the entry, and its
    // files, with it.
    const std::weak_ptr<TShared> opening = shared;
    // Let go here, so that an opening already dropped has its entry freed on this thread.
    shared.reset();
    QCoreApplication* home = QCoreApplication::instance();
    if (!home) return; // past the program's end
    QMetaObject::invokeMethod(
        home,
        [opening] {
          const std::shared_ptr<TShared> shared = opening.lock();
          if (!shared || !shared->FDone) return;
          const TDone done = std::move(shared->FDone);
          shared->FDone = nullptr;
          std::unique_ptr<TProjectEntry> entry = std::move(shared->FEntry);
          if (shared->FRead) entry->Finish();
          done(std::move(entry));
        },
        Qt::QueuedConnection);
  });
}

TProjectOpening::~TProjectOpening() {
  F->FStop = true;
  // Its function goes here and now: the reader may hold the last share, and what the function
  // holds belongs to this thread.
  F->FDone = nullptr;
}

void FreeScriptLater(std::unique_ptr<TManager> aScript) {
  if (!aScript) return;
  gWaitingToBeFreed.fetch_add(1);
  // The delay counts from now, not from when the one thread comes to it: scripts handed over
  // faster than one a delay (a burst of openings) would otherwise queue up behind each other's
  // waits, every opening's script kept for as long as the burst lasts.
  const auto due = std::chrono::steady_clock::now() + kFreeDelay;
  // Shared, as the pool's task must be copyable; the task holds the one share.
  Freer().start([script = std::shared_ptr<TManager>(std::move(aScript)), due]() mutable {
    setpriority(PRIO_PROCESS, 0, 19); // on Linux, this thread's own
    {
      TEnding& ending = Ending();
      std::unique_lock lock(ending.FMutex);
      ending.FNow.wait_until(lock, due, [&ending] { return ending.FEnding; });
    }
    script.reset();
    malloc_trim(0);
    gWaitingToBeFreed.fetch_sub(1);
  });
}

int ScriptsWaitingToBeFreed() {
  return gWaitingToBeFreed.load();
}

bool WaitForProjectReaders(int aTimeoutMs) {
  {
    TEnding& ending = Ending();
    const std::lock_guard lock(ending.FMutex);
    ending.FEnding = true;
  }
  Ending().FNow.notify_all();
  const QDeadlineTimer deadline(aTimeoutMs);
  // The readers first: one that stops frees what it read.
  const bool read = Readers().waitForDone(int(deadline.remainingTime()));
  return Freer().waitForDone(int(deadline.remainingTime())) && read;
}

} // namespace od
