#include "MarkProjectList.h"

#include "marks/MarkProject.h"

namespace od {

TMarkProjectList::~TMarkProjectList() {
  FormClose();
}

TMarkProjectLista* TMarkProjectList::Entry(int aIndex) const {
  return aIndex >= 0 && aIndex < iProjectCount() ? FMarkProjectList[size_t(aIndex)].get() : nullptr;
}

TOpenResult TMarkProjectList::ProjectInc(const QString& aProjectName) {
  auto entry = std::make_unique<TMarkProjectLista>(aProjectName);
  // An entry that could not be opened is dropped at once (its files go with it): no window
  // is ever shown for a project that is not there.
  if (!entry->isOpened()) return entry->iOpenResult();
  FProjectIndex = iProjectCount();
  entry->SetiID(FProjectIndex);
  TMarkInfo* info = entry->iMarkInfo();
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
  FMarkProject = entry.get();
  FMarkProjectList.push_back(std::move(entry));
  return FMarkProject->iOpenResult();
}

TOpenResult TMarkProjectList::ProjectInc(const QString& aProjectName, const QString& aMark) {
  const TOpenResult result = ProjectInc(aProjectName);
  if (!result) return result;
  TMarkInfo* info = FMarkProject->iMarkInfo();
  info->iPlayList() = QStringList{aMark};
  info->SetiPlayerWhat(pwTrecho);
  FHasPlayListFlag = true;
  return result;
}

void TMarkProjectList::ProjectDec(int aProjectID) {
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
  FMarkProjectList.pop_back();
  FProjectIndex = iProjectCount() - 1;
  FMarkProject = FMarkProjectList.back().get();
  if (FOnShow) FOnShow(FProjectIndex, true);
}

void TMarkProjectList::MakeCurrent(int aIndex) {
  if (FMarkProjectList.empty()) return;
  FProjectIndex = qBound(0, aIndex, iProjectCount() - 1);
  FMarkProject = FMarkProjectList[size_t(FProjectIndex)].get();
}

void TMarkProjectList::FormClose() {
  FMarkProject = nullptr;
  // In index order, as they were opened; each entry deletes its own files.
  for (auto& entry : FMarkProjectList)
    entry.reset();
  FMarkProjectList.clear();
  FProjectIndex = 0;
}

} // namespace od
