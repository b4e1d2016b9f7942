#include "MarkInfo.h"

#include "marks/MarkProject.h"

namespace od {

TMarkInfo::TMarkInfo() = default;

TMarkInfo::~TMarkInfo() {
  SetiProject(nullptr);
}

void TMarkInfo::SetiProject(std::unique_ptr<TMarkProject> aValue) {
  // The project is read from a private working copy: nothing in it is worth writing back.
  if (FMarkProject) FMarkProject->SetiSave(false);
  FMarkProject = std::move(aValue);
}

} // namespace od
