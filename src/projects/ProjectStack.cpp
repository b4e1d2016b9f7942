#include "ProjectStack.h"

#include "marks/MarkProject.h"

namespace od {

TProjectStack::~TProjectStack() {
  FormClose();
}

TProjectEntry* TProjectStack::Entry(int aIndex) const {
  return aIndex >= 0 && aIndex < iProjectCount() ? FEntries[size_t(aIndex)].get() : nullptr;
}

void TProjectStack::ProjectInc(const QString& aProjectName, TOpened aDone) {
  Start(aProjectName, std::nullopt, std::move(aDone));
}

void TProjectStack::ProjectInc(const QString& aProjectName, const QString& aMark, TOpened aDone) {
  Start(aProjectName, aMark, std::move(aDone));
}

void TProjectStack::Start(const QString& aProjectName, const std::optional<QString>& aMark,
                          TOpened aDone) {
  FOpening.reset();
  FOpening = std::make_unique<TProjectOpening>(
      aProjectName, [this, aMark, done = std::move(aDone)](std::unique_ptr<TProjectEntry> aEntry) {
        FOpening.reset();
        const TOpenResult result = Push(std::move(aEntry), aMark);
        if (done) done(result);
      });
}

TOpenResult TProjectStack::Push(std::unique_ptr<TProjectEntry> aEntry,
                                const std::optional<QString>& aMark) {
  // An entry that could not be opened is dropped at once (its files go with it): no window
  // is ever shown for a project that is not there.
  if (!aEntry->isOpened()) return aEntry->iOpenResult();
  FProjectIndex = iProjectCount();
  aEntry->SetiID(FProjectIndex);
  TMarkInfo* info = aEntry->iMarkInfo();
  TMarkProject* project = info->iProject();
  // The first default group in index order gives the play list; deleted groups count too.
  for (int i = 0; i < project->iCountGroups(); ++i) {
    project->GetMarkGroup(i);
    if (project->iMarkGroup()->iDefault()) {
      FHasPlayListFlag = true;
      info->iPlayList() = project->iMarkGroup()->iMarks();
      info->SetiPlayerWhat(pwGrupo);
      break;
    }
  }
  if (aMark) {
    info->iPlayList() = QStringList{*aMark};
    info->SetiPlayerWhat(pwTrecho);
    FHasPlayListFlag = true;
  }
  FMarkProject = aEntry.get();
  FEntries.push_back(std::move(aEntry));
  return FMarkProject->iOpenResult();
}

void TProjectStack::ProjectDec(int aProjectID) {
  // Only the top entry can be popped. An id above it belongs to an entry already gone (a late
  // stop report): showing the entry below again for it would replay that project.
  const int last = iProjectCount() - 1;
  if (aProjectID != last || aProjectID < 0 || FMarkProject->iMarkInfo()->iPlaying()) return;
  if (aProjectID == 0) {
    if (FOnClose)
      FOnClose();
    else
      FormClose();
    return;
  }
  FEntries.pop_back();
  FProjectIndex = iProjectCount() - 1;
  FMarkProject = FEntries.back().get();
  if (FOnShow) FOnShow(FProjectIndex, true);
}

void TProjectStack::MakeCurrent(int aIndex) {
  if (FEntries.empty()) return;
  FProjectIndex = qBound(0, aIndex, iProjectCount() - 1);
  FMarkProject = FEntries[size_t(FProjectIndex)].get();
}

void TProjectStack::FormClose() {
  AbandonOpening();
  FMarkProject = nullptr;
  // In index order, as they were opened; each entry deletes its own files.
  for (auto& entry : FEntries)
    entry.reset();
  FEntries.clear();
  FProjectIndex = 0;
}

} // namespace od
