#pragma once
// Letting the user interface breathe during long store operations.
//
// The core knows no event loop. The program's user interface installs a hook that processes
// its pending events (excluding user input, so no click lands in the middle of a store
// operation); the store calls it through ProcessPendingEvents, at most once every ~20 ms and
// never from inside itself.

#include "script/ScriptTypes.h"

#include <functional>

namespace od {

void SetProcessEventsHook(std::function<void()> aHook);
// The hook for a Qt user interface: processes pending events, user input excluded.
// SetProcessEventsHook(ProcessEventsExceptInput).
void ProcessEventsExceptInput();
// Runs the hook when one is installed, 20 ms or more have passed since its last run, and no
// run is in progress. Cheap enough to call for every line.
void ProcessPendingEvents();

// A progress report as the store makes it everywhere: first the pending events, then the
// handler when one is attached.
inline void DoProgress(const TProgressEvent& aHandler, int aProgress, int aMax,
                       const QString& aID) {
  ProcessPendingEvents();
  if (aHandler) aHandler(aProgress, aMax, aID);
}

// The same, with the report's text made by aMakeID only when a handler listens: without one,
// a report costs no more than the pending events.
template <typename MakeID>
inline void ReportProgress(const TProgressEvent& aHandler, int aProgress, int aMax,
                           MakeID aMakeID) {
  if (aHandler)
    DoProgress(aHandler, aProgress, aMax, aMakeID());
  else
    ProcessPendingEvents();
}

} // namespace od
