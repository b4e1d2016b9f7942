#pragma once
// Progress reports of long store operations, for a caller that attached a handler
// (SetOnProgress).
//
// The store runs no event loop and lets none run: a long operation holds the thread it runs on,
// and a program with windows runs such operations where they hold none of them up (a project is
// read on a reader thread: projects/ProjectOpening.h).

#include "script/ScriptTypes.h"

namespace od {

// A progress report as the store makes it everywhere: to the handler, when one is attached.
inline void DoProgress(const TProgressEvent& aHandler, int aProgress, int aMax,
                       const QString& aID) {
  if (aHandler) aHandler(aProgress, aMax, aID);
}

// The same, with the report's text made by aMakeID only when a handler listens: without one, a
// report costs nothing.
template <typename MakeID>
inline void ReportProgress(const TProgressEvent& aHandler, int aProgress, int aMax,
                           MakeID aMakeID) {
  if (aHandler) aHandler(aProgress, aMax, aMakeID());
}

} // namespace od
