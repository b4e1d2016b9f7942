#pragma once
// One open project: its files beside the project file, and its play state.
//
// Opening never touches the project file P itself. It takes a backup P + ".jBKP" when none
// exists and a numbered working copy P + ".jv001" (the next number after the highest one
// present), reads the project from the working copy, and finds the media file beside P. The
// entry deletes its working copy, and the backup when it made it, when it is destroyed.
//
// An opening has two parts: Read, which does everything with the files (it may wait and take a
// while, so it runs on a reader thread: projects/ProjectOpening.h), and Finish, which reads the
// model from the script and runs on the thread that shows the project. Until Finish has
// succeeded the entry is not opened.
//
// P must be a regular file of at most MaxProjectFileSize bytes; it is read once, without
// waiting on a pipe. Every copy is claimed with an exclusive create, so no two openings share
// one, and stays locked (flock) while its entry lives; an opening first removes the copies and
// the backup of P that no live opening holds (left behind by a killed program). When the copies
// cannot be made beside P (a read-only folder or disc, a name near the length limit), they are
// made in the user's cache folder instead; the media and relative link targets are still found
// beside P.

#include "common/Messages.h"
#include "projects/MarkInfo.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <atomic>
#include <memory>
#include <vector>

namespace od {

class TManager;

// What opening a project came to: done, or why not, in the user's words, for the window that
// asked to show. The core shows nothing itself.
class TOpenResult {
public:
  // Opened, with nothing to say.
  TOpenResult() = default;
  // Not opened, for the reason given.
  TOpenResult(TMessageKind aKind, const QString& aMessage)
      : FOk(false), FKind(aKind), FMessage(aMessage) {}
  // Opened, with something the user should still hear (a project read only in part).
  static TOpenResult OpenedWith(TMessageKind aKind, const QString& aMessage) {
    TOpenResult result(aKind, aMessage);
    result.FOk = true;
    return result;
  }
  bool isOk() const { return FOk; }
  explicit operator bool() const { return isOk(); }
  TMessageKind iKind() const { return FKind; }
  // Why the opening failed, or what to say of one that succeeded; empty when there is nothing.
  QString iMessage() const { return FMessage; }

private:
  bool FOk = true;
  TMessageKind FKind = TMessageKind::Information;
  QString FMessage;
};

class TProjectEntry {
  Q_DECLARE_TR_FUNCTIONS(TProjectEntry)

public:
  // Opens the project here and now: Read, then Finish, on this thread; see isOpened and
  // iOpenResult for the outcome. For a caller that may wait (a tool, a test): a program with
  // windows opens through TProjectOpening, which never holds its UI thread up.
  explicit TProjectEntry(const QString& aFullName);
  // Nothing is read yet: Read, then Finish, open the project.
  struct TDeferred {};
  TProjectEntry(const QString& aFullName, TDeferred);
  // Deletes what the opening made, at whatever point it stopped; a script read and never
  // finished is freed in the background (FreeScriptLater). Any thread.
  ~TProjectEntry();
  TProjectEntry(const TProjectEntry&) = delete;
  TProjectEntry& operator=(const TProjectEntry&) = delete;

  // The entry's index in the open-project list.
  int iID() const { return FID; }
  void SetiID(int aValue) { FID = aValue; }
  // The project path as the caller gave it.
  QString iFullName() const { return FFullName; }
  // The working copy that was read.
  QString iNameOpened() const { return FNameOpened; }
  // The SHA-256 of the project file's bytes as they were read; empty when nothing was read.
  QByteArray iContentHash() const { return FContentHash; }
  // The files this entry deletes when it is destroyed.
  const QStringList& iListToDel() const { return FListToDel; }
  TMarkInfo* iMarkInfo() const { return FMarkInfo.get(); }
  // True when the project was read and its media found: the entry can be shown.
  bool isOpened() const { return FMarkInfo->iProject() != nullptr; }
  // Why the project could not be opened; ok when it was (with a warning when it was read in
  // part).
  const TOpenResult& iOpenResult() const { return FOpenResult; }

  // The first part of an opening, on any thread: the project file read once, its backup and
  // working copy made (after another opening of the same file has claimed its own, 2 s at
  // most), and the working copy's script loaded. False when the opening failed (iOpenResult
  // says why) or was stopped: once aStop is set it ends as soon as it sees it (while it waits,
  // between 4 MiB of a copy written, and as TManager::SetStopFlag says), and what it made goes.
  bool Read(const std::atomic_bool& aStop);
  // The rest, once Read has succeeded, on the thread that shows the project: the model read from
  // the script, the script let go (FreeScriptLater in projects/ProjectOpening.h), the media found
  // beside the project. True when the entry can be shown; false with iOpenResult saying why.
  //
  // The model's many small blocks then come from that thread's allocator arena and the
  // script's from the reader's, so that freeing the script gives the reader's arena back whole.
  bool Finish();

private:
  bool OpenProject();
  // Why a file without the section its name calls for cannot be played: it was renamed; with
  // the lesson it was made for when one other project section names it. aSections: the file's
  // own; aPath: the file as the user names it.
  static QString RenamedMessage(const QStringList& aSections, const QString& aPath);
  bool CheckProjectName(const std::atomic_bool& aStop);
  bool ClaimCopies(const QString& aFolder, const QString& aBase, const QByteArray& aBytes,
                   QString& aFailed, const std::atomic_bool& aStop);
  void Fail(const QString& aMessage);
  void DeleteTempFiles();

  int FID = 0;
  QString FFullName;
  QString FNameOpened;
  QByteArray FContentHash;
  QStringList FListToDel;
  std::vector<int> FLocks; // open descriptors holding the locks of this entry's copies
  QString FCacheFolder;    // the folder in the cache made for this entry's copies, if any
  std::unique_ptr<TMarkInfo> FMarkInfo;
  // The working copy's script, from Read until Finish reads the model from it.
  std::unique_ptr<TManager> FScript;
  TOpenResult FOpenResult;
};

// The messages of a failed opening, besides the name check's and the missing media's
// (ProjectNameMessage, MediaNotFoundMessage).
// Followed by the path of the copy that could not be made.
inline QString MsgCopyFailed() {
  return QCoreApplication::translate("TProjectEntry",
                                     "Não foi possível criar a cópia de trabalho do projeto:\n");
}
// Followed by the path of a project file that is not there.
inline QString MsgProjectNotFound() {
  return QCoreApplication::translate("TProjectEntry", "Arquivo de projeto não encontrado:\n");
}
// Followed by the path of a "project" that is a folder, a pipe or a device.
inline QString MsgProjectNotRegular() {
  return QCoreApplication::translate("TProjectEntry",
                                     "O projeto não é um arquivo comum e não será aberto:\n");
}
// Followed by the path of a project file over the size limit (MaxProjectFileMB).
inline QString MsgProjectTooLarge() {
  return QCoreApplication::translate("TProjectEntry",
                                     "O projeto passa do limite de 64 MB e não será aberto:\n");
}

} // namespace od
