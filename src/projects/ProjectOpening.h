#pragma once
// An opening of a project under way, and the threads that read projects.
//
// An opening reads its entry on a reader thread (TProjectEntry::Read: the project file, its
// copies, the script) and finishes it on the thread that started it (Finish: the model), which
// is then handed the entry from its event loop. Nothing of it runs an event loop or holds up the
// thread that started it but for Finish. That thread is the application's (the UI thread): the
// application object must exist.
//
// An opening dropped before it is done is abandoned: its reader is told to stop (it looks while
// it waits for another opening of the same file and every few thousand lines of the script), the
// entry is never handed over, and its working copy and backup go as soon as the reader has let
// go of them: at once when it has, else on the reader's thread as it stops. The program's end
// waits for the readers (WaitForProjectReaders), so that none outlives it and every abandoned
// opening's files are gone.

#include "projects/ProjectEntry.h"

#include <functional>
#include <memory>

namespace od {

class TManager;

class TProjectOpening {
public:
  // What the opening came to: the entry, opened (isOpened) or not (iOpenResult says why).
  using TDone = std::function<void(std::unique_ptr<TProjectEntry> aEntry)>;

  // Starts opening aFullName; aDone is handed the entry on this thread, from its event loop,
  // never inside this constructor, and never once the opening has been dropped. aDone may drop
  // the opening.
  TProjectOpening(const QString& aFullName, TDone aDone);
  // Abandons the opening unless it is done.
  ~TProjectOpening();
  TProjectOpening(const TProjectOpening&) = delete;
  TProjectOpening& operator=(const TProjectOpening&) = delete;

  // The project path as the caller gave it.
  QString iFullName() const { return FFullName; }

private:
  struct TShared;
  QString FFullName;
  std::shared_ptr<TShared> F;
};

// Frees aScript, a working copy's script once its model has been read (or an abandoned
// opening's), and gives the memory back to the system after it. A big script's million small
// blocks take a while: on a thread of the lowest priority, once the lesson has had time to start
// (2 s from the call, however many came before it), which nobody waits for but the program's end
// (WaitForProjectReaders, which has it freed at once). Any thread; nothing for none.
void FreeScriptLater(std::unique_ptr<TManager> aScript);
// How many scripts handed to FreeScriptLater are not freed yet.
int ScriptsWaitingToBeFreed();

// The program's end, once its windows have gone (every opening abandoned): waits up to
// aTimeoutMs for the readers still stopping and for the scripts being freed, which are freed at
// once from now on. True when none runs any more.
bool WaitForProjectReaders(int aTimeoutMs);

} // namespace od
