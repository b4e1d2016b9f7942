#pragma once
// Mark projects for the monitor tests: written to a real file through the model, then read
// back from it into the TMarkProject a play state holds, as opening a project does.

#include "marks/MarkProject.h"
#include "projects/MarkInfo.h"

#include <QDir>
#include <QString>
#include <QStringList>
#include <memory>
#include <stdexcept>
#include <vector>

namespace od {

struct TMarkSpec {
  QString FName;
  int FIni;
  int FFim;
};

struct TNoteSpec {
  QString FName;
  int FIni;
  int FFim;
  // A web link opened on its own when the note shows; empty for none.
  QString FAutoUrl;
  // A link to mark FAutoMark of project FAutoProject (a file name beside this project), opened
  // on its own when the note shows; empty for none.
  QString FAutoProject = {};
  QString FAutoMark = {};
};

struct TProjectSpec {
  std::vector<TMarkSpec> FMarks;
  std::vector<TNoteSpec> FNotes;
  // The default group's marks; no group when empty.
  QStringList FGroup;
  QString FMediaExt = QStringLiteral("mp4");
};

// Writes the project file aPath.
inline void WriteProject(const QString& aPath, const TProjectSpec& aSpec) {
  TMarkProject project(aPath);
  project.SetiMediaFileExt(aSpec.FMediaExt);
  for (const auto& m : aSpec.FMarks) {
    project.InsertMark(m.FName);
    project.iMark()->SetiPointIni(m.FIni);
    project.iMark()->SetiPointFim(m.FFim);
    project.iMark()->SetiText({QStringLiteral("Texto de ") + m.FName});
  }
  for (const auto& n : aSpec.FNotes) {
    project.InsertPointNote(n.FName);
    project.iPointNote()->SetiPointIni(n.FIni);
    project.iPointNote()->SetiPointFim(n.FFim);
    project.iPointNote()->SetiText({QStringLiteral("Nota ") + n.FName});
    if (!n.FAutoUrl.isEmpty()) {
      project.InsertPointNoteLink(n.FName, QStringLiteral("Site"), nullptr);
      TPointNoteLink* link = project.iPointNote()->iLink();
      link->SetiType(pnltURL);
      link->SetiLink(n.FAutoUrl);
      link->SetiAutoOpen(true);
    }
    if (!n.FAutoProject.isEmpty()) {
      project.InsertPointNoteLink(n.FName, QStringLiteral("Marca"), nullptr);
      TPointNoteLink* link = project.iPointNote()->iLink();
      link->SetiType(pnltMarca);
      link->SetiLink(n.FAutoProject);
      link->SetiMarkName(n.FAutoMark);
      link->SetiAutoOpen(true);
    }
  }
  if (!aSpec.FGroup.isEmpty()) {
    project.InsertMarkGroup(QStringLiteral("Aula"));
    project.iMarkGroup()->PutMarks(aSpec.FGroup);
    project.SetMarkGroupDefault(QStringLiteral("Aula"));
  }
  if (!project.MFWrite()) throw std::runtime_error("cannot write the project");
}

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
