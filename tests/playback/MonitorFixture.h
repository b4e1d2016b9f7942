#pragma once
// Mark projects for the monitor tests: written to a real file, then read back from it into the
// TMarkProject a play state holds, as opening a project does.

#include "../support/ProjectBuilder.h"
#include "marks/MarkProject.h"
#include "projects/MarkInfo.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace od {

// A play state holding the project read back from aPath, with aPlayList, flagged playing.
inline std::unique_ptr<TMarkInfo> LoadPlayState(const QString& aPath,
                                                const QStringList& aPlayList) {
  auto project = std::make_unique<TMarkProject>(aPath);
  project->MFread();
  project->SetiSave(false);
  auto info = std::make_unique<TMarkInfo>();
  info->SetiProject(std::move(project));
  info->iPlayList() = aPlayList;
  info->SetiPlaying(true);
  return info;
}

} // namespace od
