#pragma once
// Openings in tests. A project is read on a reader thread and its opening told from the event
// loop (projects/ProjectOpening.h): these wait for that, and for the readers of abandoned
// openings to be done with their files.

#include "projects/ProjectEntry.h"
#include "projects/ProjectOpening.h"

#include <QString>
#include <QTest>
#include <memory>
#include <optional>

namespace od {

// Far beyond what reading any test's project takes on a loaded machine.
constexpr int kOpeningWaitMs = 60000;

// What the opening aStart starts (handing it the function it tells) came to; a failure of its
// own when it is not told within aMs.
template <class TStart> TOpenResult WaitOpened(TStart aStart, int aMs = kOpeningWaitMs) {
  // Shared: an opening told after a wait that gave up must not write into a frame that is gone.
  const auto told = std::make_shared<std::optional<TOpenResult>>();
  aStart([told](const TOpenResult& aResult) { *told = aResult; });
  if (!QTest::qWaitFor([&] { return told->has_value(); }, aMs))
    return {TMessageKind::Error, QStringLiteral("the opening was not told")};
  return **told;
}

// aOwner's push (a TProjectStack's or a TfrmManager's ProjectInc), once it has been told.
template <class TOwner> TOpenResult Opened(TOwner& aOwner, const QString& aPath) {
  return WaitOpened([&](auto aDone) { aOwner.ProjectInc(aPath, aDone); });
}
template <class TOwner>
TOpenResult Opened(TOwner& aOwner, const QString& aPath, const QString& aMark) {
  return WaitOpened([&](auto aDone) { aOwner.ProjectInc(aPath, aMark, aDone); });
}

// The readers of the openings abandoned so far have stopped (their files gone) and the scripts
// read are freed. As at the program's end, scripts are freed at once from then on.
inline bool ReadersDone(int aMs = kOpeningWaitMs) {
  return WaitForProjectReaders(aMs);
}

} // namespace od
