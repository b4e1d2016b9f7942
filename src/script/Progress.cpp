#include "Progress.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <thread>

namespace od {

namespace {

std::function<void()>& Hook() {
  static std::function<void()> hook;
  return hook;
}

// The thread the hook was installed on, the only one it runs on: a store operation on a
// worker thread lets no user interface breathe.
std::thread::id& HookThread() {
  static std::thread::id thread;
  return thread;
}

bool gPumping = false;

} // namespace

void SetProcessEventsHook(std::function<void()> aHook) {
  Hook() = std::move(aHook);
  HookThread() = std::this_thread::get_id();
}

void ProcessEventsExceptInput() {
  if (QCoreApplication::instance())
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void ProcessPendingEvents() {
  // Called for every line of a long operation: the clock is read only when a hook exists.
  // The thread is asked first: another thread then never reads the hook, the flag or the
  // clock, which the hook's own thread writes.
  static QElapsedTimer clock;
  if (std::this_thread::get_id() != HookThread() || !Hook() || gPumping) return;
  if (clock.isValid() && clock.elapsed() < 20) return;
  gPumping = true;
  Hook()();
  gPumping = false;
  clock.start();
}

} // namespace od
