#pragma once
// One open project: its files beside the project file, and its play state.
//
// Opening never touches the project file P itself. It takes a backup P + ".jBKP" when none
// exists and a numbered working copy P + ".jv001" (the next number after the highest one
// present), reads the project from the working copy, and finds the media file beside P. The
// entry deletes its working copy, and the backup when it made it, when it is destroyed.

#include "projects/MarkInfo.h"

#include <QString>
#include <QStringList>
#include <memory>

class TMarkProjectLista {
public:
  // Opens the project; see isOpened for the outcome. Failures are shown to the user.
  explicit TMarkProjectLista(const QString& aFullName);
  ~TMarkProjectLista();
  TMarkProjectLista(const TMarkProjectLista&) = delete;
  TMarkProjectLista& operator=(const TMarkProjectLista&) = delete;

  // The entry's index in the open-project list.
  int iID() const { return FID; }
  void SetiID(int aValue) { FID = aValue; }
  // The project path as the caller gave it.
  QString iFullName() const { return FFullName; }
  // The working copy that was read.
  QString iNameOpened() const { return FNameOpened; }
  // The files this entry deletes when it is destroyed.
  const QStringList& iListToDel() const { return FListToDel; }
  TMarkInfo* iMarkInfo() const { return FMarkInfo.get(); }
  // True when the project was read and its media found: the entry can be shown.
  bool isOpened() const { return FMarkInfo->iProject() != nullptr; }

private:
  bool OpenProject();
  bool CheckProjectName();
  bool MakeCopy(const QString& aTarget);
  void DeleteTempFiles();

  int FID = 0;
  QString FFullName;
  QString FNameOpened;
  QStringList FListToDel;
  std::unique_ptr<TMarkInfo> FMarkInfo;
};

// The messages of a failed opening, besides the name check's and the missing media's
// (ProjectNameMessage, MediaNotFoundMessage).
// Followed by the path of the copy that could not be made.
inline const QString MsgCopyFailed =
    QStringLiteral("Não foi possível criar a cópia de trabalho do projeto:\n");
// Followed by the path of a project file that is not there.
inline const QString MsgProjectNotFound = QStringLiteral("Arquivo de projeto não encontrado:\n");
