#include "Progress.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace od {

namespace {

std::function<void()>& Hook() {
  static std::function<void()> hook;
  return hook;
}

bool gPumping = false;

} // namespace

void SetProcessEventsHook(std::function<void()> aHook) {
  Hook() = std::move(aHook);
}

void ProcessEventsExceptInput() {
  if (QCoreApplication::instance())
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void ProcessPendingEvents() {
  // Called for every line of a long operation: the clock is read only when a hook exists.
  static QElapsedTimer clock;
  if (!Hook() || gPumping) return;
  if (clock.isValid() && clock.elapsed() < 20) return;
  gPumping = true;
  Hook()();
  gPumping = false;
  clock.start();
}

} // namespace od
