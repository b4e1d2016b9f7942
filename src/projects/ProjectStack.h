#pragma once
// The open projects, kept as a stack (the link stack). The first project opened lies at 0; a
// link to a mark of another project pushes that project on top with a play list of the one
// mark; when the player stops on the top project, it is popped and the one below is shown
// again. Popping the last one closes everything.
//
// This is the window-free part of the project manager, which owns it and shows its entries.
// Used on the UI thread only.

#include "projects/ProjectEntry.h"

#include <functional>
#include <memory>
#include <vector>

namespace od {

class TProjectStack {
public:
  // Shows entry aIndex (the manager's ProjectShow); called when a pop uncovers an entry.
  using TShowHandler = std::function<void(int aIndex, bool aAutoPlay)>;
  // Closes the manager; called when the last entry is popped. Its handler must free every
  // entry (FormClose); without one, FormClose runs alone.
  using TCloseHandler = std::function<void()>;

  TProjectStack() = default;
  // Frees every entry, deleting their working copies.
  ~TProjectStack();
  TProjectStack(const TProjectStack&) = delete;
  TProjectStack& operator=(const TProjectStack&) = delete;

  void SetOnShow(TShowHandler aHandler) { FOnShow = std::move(aHandler); }
  void SetOnClose(TCloseHandler aHandler) { FOnClose = std::move(aHandler); }

  // Pushes an entry for aProjectName and makes it current, with the marks of the project's
  // first default group as its play list. A failure, with the list as it was, when the
  // project could not be opened; its message is for the window that asked to show.
  TOpenResult ProjectInc(const QString& aProjectName);
  // The same, with a play list of the one mark aMark.
  TOpenResult ProjectInc(const QString& aProjectName, const QString& aMark);
  // Pops the top entry, whose id is aProjectID, and shows the one below; popping entry 0
  // closes the manager. Does nothing for any id but the top entry's, or while the current
  // entry is playing.
  void ProjectDec(int aProjectID);
  // Frees every entry, deleting their temporary files.
  void FormClose();
  // Makes entry aIndex current, aIndex kept within the list (below 0: the first entry, above
  // the last: the last one). Nothing when the list is empty.
  void MakeCurrent(int aIndex);

  int iProjectIndex() const { return FProjectIndex; }
  int iProjectCount() const { return int(FEntries.size()); }
  // The current entry; none when the list is empty.
  TProjectEntry* iMarkProject() const { return FMarkProject; }
  TProjectEntry* Entry(int aIndex) const;
  // True once any opening found a default group or was given a mark; never cleared.
  bool FHasPlayList() const { return FHasPlayListFlag; }

private:
  int FProjectIndex = 0;
  std::vector<std::unique_ptr<TProjectEntry>> FEntries;
  TProjectEntry* FMarkProject = nullptr;
  bool FHasPlayListFlag = false;
  TShowHandler FOnShow;
  TCloseHandler FOnClose;
};

} // namespace od
