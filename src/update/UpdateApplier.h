#pragma once
// Putting a downloaded update in place. The files are downloaded into a staging folder inside
// the install prefix, so that every move into place is a rename on one file system. Each old
// file is moved aside before its new one takes its place, and the old ones are removed only
// once every new one is in place; a failure on the way puts everything back.

#include "update/UpdateControl.h"

#include <QString>

namespace od {

class TUpdateStaging {
public:
  TUpdateStaging() = default;
  TUpdateStaging(const TUpdateStaging&) = delete;
  TUpdateStaging& operator=(const TUpdateStaging&) = delete;
  // Removes the staging folder with everything still in it.
  ~TUpdateStaging();

  // Creates the staging folder in aPrefix. False when the prefix cannot be written to (or
  // does not exist).
  bool Create(const QString& aPrefix);
  bool IsValid() const { return !FPath.isEmpty(); }
  // True when an old file is still aside: a failed update could not put it back.
  bool HoldsOldFiles() const;
  // Forgets the folder, which then stays where it is.
  void Keep() { FPath.clear(); }
  const QString& Path() const { return FPath; }
  // Where the new and the old file number aIndex lie until they move.
  QString NewFile(int aIndex) const;
  QString OldFile(int aIndex) const;

private:
  QString FPath;
};

// True when the file at aPath has the size and SHA-256 that aFile names.
bool VerifyUpdateFile(const QString& aPath, const TUpdateFile& aFile);

// Moves every new file of aStaging into its place under aPrefix. On failure the prefix is as it
// was before, aError names the step that failed and aErrorCode holds its errno.
bool ApplyUpdate(const QString& aPrefix, const TUpdateStaging& aStaging,
                 const QList<TUpdateFile>& aFiles, QString* aError, int* aErrorCode = nullptr);

} // namespace od
