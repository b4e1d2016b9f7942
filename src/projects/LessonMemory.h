#pragma once
// What the program remembers of the lessons the user opened: for each project, where its
// presentation ended (the play-list entry and the media position, to offer a resume at the next
// opening) and which marks of its play list were played to their end ("seen").
//
// A project is known by its file's canonical path and a hash of the bytes its opening read: an
// edited project matches no record and starts afresh (its old record is replaced by the next
// one stored for that path). The records live in one small JSON file in the user's state folder
// (StateFolder() + "resume.json"), most recently stored first and at most MaxProjects of them;
// storing one more drops the least recently stored, and so does a file that would grow past
// MaxFileSize, what its reading takes.
//
// Nothing here stops the program: a file that cannot be read is logged ("od.resume") and taken
// as empty, a damaged one is replaced by the next store, and a store that cannot be written is
// logged and forgotten. A link, a folder, a pipe or a device in the file's place is none of ours:
// it is neither read nor written (logged). Every call reads the file anew, so two programs never
// keep stale copies.

#include <QByteArray>
#include <QLoggingCategory>
#include <QString>
#include <QStringList>

namespace od {

Q_DECLARE_LOGGING_CATEGORY(lcResume)

class TProjectEntry;

// Which project a record belongs to.
struct TLessonKey {
  // The project file's canonical path; empty when the file is gone (nothing is remembered).
  QString path;
  // The SHA-256 of the project file's bytes as the opening read them.
  QByteArray hash;
  bool isValid() const { return !path.isEmpty() && !hash.isEmpty(); }
};

// What is remembered of one project.
struct TLessonRecord {
  // The play-list entry (of the project's default play list) and the position in the media, in
  // ms, where the presentation ended; entry -1 when there is nothing to resume.
  int entry = -1;
  qint64 at = 0;
  // The names of the marks played to their end, in the order they were first seen.
  QStringList seen;
  bool HasResume() const { return entry >= 0; }
  bool isEmpty() const { return !HasResume() && seen.isEmpty(); }
};

class TLessonMemory {
public:
  // The records kept; storing one more drops the least recently stored.
  static constexpr int MaxProjects = 100;
  // The largest file read (a bigger one counts as damaged), and written.
  static constexpr qint64 MaxFileSize = 8 * 1024 * 1024;

  // The records of aFile; by default DefaultFile(), taken at each call (the state folder
  // follows XDG_STATE_HOME).
  explicit TLessonMemory(QString aFile = {}) : FFile(std::move(aFile)) {}
  // StateFolder() + "resume.json" (TSettings::Path).
  static QString DefaultFile();
  QString iFile() const { return FFile.isEmpty() ? DefaultFile() : FFile; }

  // The key of an opened project; an invalid key when its file has no canonical path.
  static TLessonKey KeyOf(const TProjectEntry& aEntry);

  // The record of aKey; an empty one when none matches both the path and the hash (or the file
  // cannot be read).
  TLessonRecord Find(const TLessonKey& aKey) const;
  // Stores aRecord as aKey's, first in the file; an empty record removes the project's record
  // instead. Any record of the same path (an older version of the project) goes. False, logged,
  // when the file could not be written, or aRecord alone is larger than the file may be (it is
  // then left out, and the others are kept).
  bool Store(const TLessonKey& aKey, const TLessonRecord& aRecord) const;
  // Removes aKey's record (and any of the same path).
  bool Forget(const TLessonKey& aKey) const { return Store(aKey, {}); }
  // How many records the file holds (0 when it cannot be read); for tests.
  int Count() const;

private:
  QString FFile;
};

} // namespace od
