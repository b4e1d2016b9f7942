#pragma once
// Openings in tests. A project is read on a reader thread and its opening told from the event
// loop (projects/ProjectOpening.h): these wait for that, and for the readers of abandoned
// openings to be done with their files.

#include "projects/ProjectEntry.h"
#include "projects/ProjectOpening.h"

#include <QFile>
#include <QString>
#include <QTest>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <sys/file.h>
#include <unistd.h>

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

// Holds project file aPath's lock as another opening claiming its copies does, until Release or
// the end of the object: an opening of the file meanwhile waits for its turn (2 s at most)
// before it makes any copy, and so is sure to be under way for that long.
class TOpeningHeld {
public:
  explicit TOpeningHeld(const QString& aPath)
      : FFd(open(QFile::encodeName(aPath).constData(), O_RDONLY | O_CLOEXEC)) {
    if (FFd >= 0 && flock(FFd, LOCK_EX | LOCK_NB) != 0) Release();
  }
  ~TOpeningHeld() { Release(); }
  TOpeningHeld(const TOpeningHeld&) = delete;
  TOpeningHeld& operator=(const TOpeningHeld&) = delete;
  bool isHeld() const { return FFd >= 0; }
  void Release() {
    if (FFd >= 0) close(FFd);
    FFd = -1;
  }

private:
  int FFd;
};

// The readers of the openings abandoned so far have stopped (their files gone) and the scripts
// read are freed. As at the program's end, scripts are freed at once from then on.
inline bool ReadersDone(int aMs = kOpeningWaitMs) {
  return WaitForProjectReaders(aMs);
}

} // namespace od
