#pragma once
// The open projects, kept as a stack (the link stack). The first project opened lies at 0; a
// link to a mark of another project pushes that project on top with a play list of the one
// mark; when the player stops on the top project, it is popped and the one below is shown
// again. Popping the last one closes everything.
//
// This is the window-free part of the project manager, which owns it and shows its entries.
// Used on the UI thread only, which must run its event loop: a project is read on a reader
// thread and pushed once it has been read (projects/ProjectOpening.h).

#include "projects/ProjectEntry.h"
#include "projects/ProjectOpening.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace od {

class TProjectStack {
public:
  // Shows entry aIndex (the manager's ProjectShow); called when a pop uncovers an entry.
  using TShowHandler = std::function<void(int aIndex, bool aAutoPlay)>;
  // Closes the manager; called when the last entry is popped. Its handler must free every
  // entry (FormClose); without one, FormClose runs alone.
  using TCloseHandler = std::function<void()>;
  // What an opening came to, told once it has been pushed or dropped.
  using TOpened = std::function<void(const TOpenResult& aResult)>;

  TProjectStack() = default;
  // Frees every entry, deleting their working copies, and abandons an opening under way.
  ~TProjectStack();
  TProjectStack(const TProjectStack&) = delete;
  TProjectStack& operator=(const TProjectStack&) = delete;

  void SetOnShow(TShowHandler aHandler) { FOnShow = std::move(aHandler); }
  void SetOnClose(TCloseHandler aHandler) { FOnClose = std::move(aHandler); }

  // Starts opening aProjectName and returns. Once it has been read, an entry for it is pushed
  // and made current, with the marks of the project's first default group as its play list,
  // and aDone is told (from the event loop, never inside this call). A failure leaves the list
  // as it was, the entry and its files gone; its message is for the window that asked to show.
  // One opening at a time: one under way is abandoned for this one, and never told.
  void ProjectInc(const QString& aProjectName, TOpened aDone);
  // The same, with a play list of the one mark aMark.
  void ProjectInc(const QString& aProjectName, const QString& aMark, TOpened aDone);
  // An opening is under way, and of which project (as its caller named it).
  bool isOpening() const { return FOpening != nullptr; }
  QString iOpeningName() const { return FOpening ? FOpening->iFullName() : QString(); }
  // Abandons the opening under way, if any (ProjectOpening.h): it is never told, and its files
  // go once its reader has let go of them.
  void AbandonOpening() { FOpening.reset(); }
  // Pops the top entry, whose id is aProjectID, and shows the one below; popping entry 0
  // closes the manager. Does nothing for any id but the top entry's, or while the current
  // entry is playing.
  void ProjectDec(int aProjectID);
  // Frees every entry, deleting their temporary files, and abandons an opening under way.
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
  void Start(const QString& aProjectName, const std::optional<QString>& aMark, TOpened aDone);
  // Pushes aEntry, read and finished, unless it could not be opened.
  TOpenResult Push(std::unique_ptr<TProjectEntry> aEntry, const std::optional<QString>& aMark);

  std::unique_ptr<TProjectOpening> FOpening;
  int FProjectIndex = 0;
  std::vector<std::unique_ptr<TProjectEntry>> FEntries;
  TProjectEntry* FMarkProject = nullptr;
  bool FHasPlayListFlag = false;
  TShowHandler FOnShow;
  TCloseHandler FOnClose;
};

} // namespace od
