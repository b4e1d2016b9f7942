#pragma once
// Putting a downloaded update in place. The files are downloaded into a staging folder inside
// the install prefix, so that every move into place is a rename on one file system. Each old
// file is kept aside in the staging folder (a second link to it, or a copy where the system
// allows no link) and stays in its place until the new one replaces it in a single rename, so
// that every installed file, the program above all, is there whole, old or new, at every
// moment. The old ones are removed only once every new one is in place; a failure on the way
// puts everything back.
//
// The staging folder keeps a journal of the apply: "begin", then before each change of the
// prefix a line that says what is about to change ("folder PATH", "aside N PATH", "place N
// PATH"), then "end". Each line reaches the disk before the change it announces. An apply cut
// short (the program killed, the power gone) is therefore rolled back from its journal at the
// next start of the program found in place, old or new, or before its next update, by
// RecoverUpdates; a staging folder whose
// apply ended, or never began (a download cut short), is removed. The program holding a
// staging folder holds a lock on its journal, so that another one never recovers it meanwhile.

#include "update/UpdateControl.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace od {

class TUpdateStaging {
public:
  TUpdateStaging() = default;
  TUpdateStaging(const TUpdateStaging&) = delete;
  TUpdateStaging& operator=(const TUpdateStaging&) = delete;
  // Removes the staging folder with everything still in it.
  ~TUpdateStaging();

  // Creates the staging folder in aPrefix with its journal, locked. False when the prefix
  // cannot be written to (or does not exist).
  bool Create(const QString& aPrefix);
  bool IsValid() const { return !FPath.isEmpty(); }
  // True when an old file is still aside: a failed update could not put it back.
  bool HoldsOldFiles() const;
  // Forgets the folder, which then stays where it is (a later recovery tries again).
  void Keep();
  const QString& Path() const { return FPath; }
  // Where the new and the old file number aIndex lie until they move.
  QString NewFile(int aIndex) const;
  QString OldFile(int aIndex) const;
  // Appends a line to the journal and waits for it to reach the disk. False when it could not.
  bool Note(const QString& aLine) const;

private:
  QString FPath;
  int FJournal = -1;
};

// True when the file at aPath has the size and SHA-256 that aFile names.
bool VerifyUpdateFile(const QString& aPath, const TUpdateFile& aFile);

// The first of aPaths that aQuery ("dpkg-query") says a package owns (as named, or with its
// links followed), asked of a thousand at a time. Empty when it owns none, or cannot be asked
// within 10 s a call.
QString PackagedFile(const QStringList& aPaths, const QString& aQuery);

// Why an apply failed.
struct TApplyFailure {
  // What stood in the way: a link or a file where a folder was expected, a folder where a file
  // was; Nothing when the step failed for another reason (its errno says which).
  enum class TObstacle { Nothing, Link, File, Folder };
  TObstacle Obstacle = TObstacle::Nothing;
  QString Path; // the path the failed step acted on
  int Code = 0; // its errno
  // For the log: the path and the system's words for the errno.
  QString Text() const;
};

// Moves every new file of aStaging into its place under aPrefix. On failure the prefix is as it
// was before and aFailure says which step failed, and why.
bool ApplyUpdate(const QString& aPrefix, const TUpdateStaging& aStaging,
                 const QList<TUpdateFile>& aFiles, TApplyFailure* aFailure = nullptr);

// Deals with the staging folders in aPrefix that no running program holds: an apply that began
// and did not end is rolled back, then the folder is removed, unless an old file could not go
// back (the folder then stays, with it). aReport receives a line for each folder dealt with.
void RecoverUpdates(const QString& aPrefix, QStringList* aReport = nullptr);

// For tests: called with a growing number before each change an apply makes (a journal line, a
// folder made, a rename), so that a test can stop the process at any of them. Returns the hook
// it replaces.
using TApplyStepHook = std::function<void(int aStep)>;
TApplyStepHook SetApplyStepHook(TApplyStepHook aHook);

} // namespace od
