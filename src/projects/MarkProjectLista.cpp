#include "MarkProjectLista.h"

#include "common/Messages.h"
#include "common/TextUtils.h"
#include "marks/MarkProject.h"
#include "marks/ProjectFiles.h"

#include <QFile>
#include <QFileInfo>

namespace {

QString WorkingCopy(const QString& aFullName, int aNumber) {
  return aFullName + QStringLiteral(".jv") + ZeroPadTo(aNumber, 100);
}

} // namespace

TMarkProjectLista::TMarkProjectLista(const QString& aFullName)
    : FFullName(aFullName), FMarkInfo(std::make_unique<TMarkInfo>()) {
  OpenProject();
}

TMarkProjectLista::~TMarkProjectLista() {
  // Release the project before its files go, so that nothing writes a working copy again.
  FMarkInfo->SetiProject(nullptr);
  DeleteTempFiles();
}

bool TMarkProjectLista::OpenProject() {
  if (!CheckProjectName()) return false;
  TMarkProject* project = FMarkInfo->iProject();
  project->MFread();
  project->GetMarcas();
  FMarkInfo->SetiMediaFullName(MediaFullNameFor(FFullName, project->iMediaFileExt()));
  if (!QFileInfo::exists(FMarkInfo->iMediaFullName())) {
    ShowMessage(nullptr, TMessageKind::Warning, MediaNotFoundMessage());
    FMarkInfo->SetiProject(nullptr);
    return false;
  }
  return true;
}

bool TMarkProjectLista::CheckProjectName() {
  FListToDel.clear();
  if (!ProjectNameOk(FFullName)) {
    ShowMessage(nullptr, TMessageKind::Warning, ProjectNameMessage());
    return false;
  }
  const QString backup = FFullName + QStringLiteral(".jBKP");
  const bool backupExisted = QFileInfo::exists(backup);
  int found = 0;
  for (int n = 100; n >= 1 && found == 0; --n)
    if (QFileInfo::exists(WorkingCopy(FFullName, n))) found = n;

  FNameOpened = WorkingCopy(FFullName, found + 1);
  if (found == 0 && !backupExisted) {
    FListToDel.append(backup);
    if (!MakeCopy(backup)) return false;
  }
  FListToDel.append(FNameOpened);
  // The working copy is made from the project file as it is now: an older backup, left behind
  // by a crash, would show content that has been edited since.
  if (!MakeCopy(FNameOpened)) return false;
  FMarkInfo->SetiProject(std::make_unique<TMarkProject>(FNameOpened));
  return true;
}

// Copies the project file to aTarget, replacing it. On failure the user is told which file
// could not be made, and whatever this entry made so far is deleted.
bool TMarkProjectLista::MakeCopy(const QString& aTarget) {
  QFile::remove(aTarget);
  if (QFile::copy(FFullName, aTarget)) return true;
  ShowMessage(nullptr, TMessageKind::Error,
              QFileInfo::exists(FFullName) ? MsgCopyFailed + aTarget
                                           : MsgProjectNotFound + FFullName);
  DeleteTempFiles();
  FListToDel.clear();
  return false;
}

// Every file is tried, so that a backup that cannot go does not keep the working copy there.
void TMarkProjectLista::DeleteTempFiles() {
  for (const QString& path : FListToDel)
    if (QFileInfo::exists(path)) QFile::remove(path);
}
