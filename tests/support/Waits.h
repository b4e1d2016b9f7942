#pragma once
// Waiting in tests: on something that happens, never on the clock alone.

#include <QCoreApplication>
#include <QMetaObject>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace od {

// Runs what the event loop of this thread holds queued now (posted events, queued calls,
// timers of no delay), in order, and returns once it has: what was queued before the call has
// been carried out. False when the loop did not get there within aMs.
inline bool RunQueued(int aMs = 10000) {
  // Shared: a wait that gives up must not leave the call writing into a frame that is gone.
  const auto ran = std::make_shared<bool>(false);
  QMetaObject::invokeMethod(
      QCoreApplication::instance(), [ran] { *ran = true; }, Qt::QueuedConnection);
  return QTest::qWaitFor([&] { return *ran; }, aMs);
}

// Waits until aValue() equals aWanted, for what the window system or another thread answers
// through the event loop. Fails within aMs with what aValue() then gave, so that a wait that
// times out says how far it got. (Qt's QTRY_COMPARE reports to QTest, which GoogleTest never
// hears: under GoogleTest it asserts nothing.)
template <class TGet, class TValue>
testing::AssertionResult Becomes(const TGet& aValue, const TValue& aWanted, int aMs = 5000) {
  if (QTest::qWaitFor([&] { return aValue() == aWanted; }, aMs)) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "still " << testing::PrintToString(aValue()) << " after "
                                     << aMs << " ms, not " << testing::PrintToString(aWanted);
}

} // namespace od
