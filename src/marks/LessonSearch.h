#pragma once
// Search through a lesson: the names and texts of the marks, groups and point notes (and the
// display names of the notes' links) of the open project and of the projects its mark links
// reach, folded as SearchFold.h folds them.
//
// What is searched: a mark's name and text, a group's name (not the names of the marks it
// lists, which would make every group match each of its marks), a note's name, text and the
// display names of its links. Deleted items and links are left out.
//
// The rule: every word of the query must occur in the item, in any order, each anywhere in
// its name, its text or its links' names, as the whole or a part of a word ("exer" finds
// "Exercício", as "rcic" does): what is being typed finds as it is typed, and so does every
// other word. Words are parted by spaces only; punctuation in a query is searched as it
// stands.
//
// The order: the open project first, then the linked projects in the order they were reached
// (nearest first). In a project, the items whose name alone holds every word come before
// those that need their text or links; among each, groups first (they have no time), then
// marks and notes by start time, a mark before a note at the same time, then as they stand in
// the file.
//
// The projects reached: those the mark links of the notes lead to, from the open project and
// then from each project reached, breadth first, so each is reached by its shortest chain.
// Each project is indexed once, however many links lead to it (a link back to a project
// already reached, a cycle, is not followed again). Limits: MaxSearchDepth links away,
// MaxSearchProjects projects (the open one counted, and so is every linked one looked at,
// read or not), and MaxSearchLinkedBytes of linked project files read in all. A linked
// project is read from its file as the program reads projects (a regular file of at most
// MaxProjectFileSize bytes, never waiting on a pipe) and never written. One that the player
// would refuse to follow, that cannot be read, or that holds no project is passed over; so is
// one past a limit. Each is said once, in the notes of the index.
//
// An index is built once, off the user interface's thread (TLessonIndexer), and then only
// read: Find may be called on any thread, at any time, as often as wanted.

#include "common/TextFile.h"
#include "marks/SearchFold.h"

#include <QFuture>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

namespace od {

class TMarkProject;

// How far the links are followed: the projects reachable within 8 links of the open one (as
// many projects as the player stacks one on another)...
inline constexpr int MaxSearchDepth = 8;
// ...and at most 50 projects in all, the open one counted.
inline constexpr int MaxSearchProjects = 50;
// At most 128 MB of linked project files are read for one index: two of the largest projects
// the program opens.
inline constexpr qint64 MaxSearchLinkedBytes = qint64(128) * 1024 * 1024;
// A search lists at most 500 items; it counts them all.
inline constexpr int MaxSearchHits = 500;
// A snippet is at most 160 characters of the text around the match (40 of them before it),
// with "…" where it was cut.
inline constexpr int SnippetChars = 160;
inline constexpr int SnippetLead = 40;
// The index keeps at most 100 notes on projects passed over; it counts the rest.
inline constexpr int MaxSearchNotes = 100;

enum class TSearchKind : quint8 { skMark, skGroup, skNote };
// Where a snippet is taken from.
enum class TSearchField : quint8 { sfName, sfText, sfLink };

// What the search takes of one item of a project.
struct TSearchItem {
  TSearchKind FKind = TSearchKind::skMark;
  // Its index in its project's collection, as GetMark(int), GetMarkGroup(int) and
  // GetPointNote(int) count (deleted items counted).
  int FIndex = 0;
  // Its span in milliseconds; -1 for a group.
  int FStart = -1;
  int FEnd = -1;
  QString FName;
  QStringList FText;  // a mark's or a note's text
  QStringList FLinks; // a note's links' display names
};

// What the search takes of one project.
struct TSearchTexts {
  // The project file as the user or a link names it (not a working copy).
  QString FPath;
  std::vector<TSearchItem> FItems;
  // Where the mark links of its notes lead, resolved against the project's folder, each once,
  // in the order of the notes and their links.
  QStringList FMarkLinks;
};

// The texts of aProject, whose file is aPath (for the open project, the file the user opened,
// not its working copy). On the project's own thread: it walks the collections with their
// cursors, and sets each cursor back where it stood. The texts are shared, not copied: about
// 25 ms for 50,000 marks and 10,000 notes.
TSearchTexts SearchTextsOf(TMarkProject& aProject, const QString& aPath);

// Why a project was passed over, or what else the index has to say about one.
enum class TSearchSkip : quint8 {
  ssMissing,        // the link leads to no file
  ssNotRegular,     // a folder, a pipe, a device
  ssTooLarge,       // over MaxProjectFileSize
  ssUnreadable,     // no permission, or a read error
  ssNotProjectFile, // no ".mmrk" file: the player would refuse the link
  ssBadName,        // a name the player does not open (more than one "@" or ".")
  ssNotAProject,    // the file holds no project at all
  ssDamaged,        // reading stopped before anything of a project was read
  ssIncomplete,     // reading stopped short: what came before is searched, the rest is not
  ssTooFar,         // more than MaxSearchDepth links away
  ssTooMany,        // past MaxSearchProjects
  ssOverBudget,     // past MaxSearchLinkedBytes
};

struct TSearchNote {
  TSearchSkip FWhy = TSearchSkip::ssMissing;
  QString FPath;
  // How many links away it is.
  int FDepth = 0;
  // For ssDamaged and ssIncomplete: where the reading stopped (lines count from 1).
  int FLine = 0;
  int FLineCount = 0;
  // When the player would refuse the link: its message, in the user's words.
  QString FRefusal;
};

// Reads the project file aPath for search, as the program reads a project (the link that leads
// to it is not judged here). srWhole: aTexts holds it all. srShort: reading stopped before the
// file's end and aTexts holds what came before; aNote says where (ssIncomplete). srNone:
// nothing was taken and aNote says why. aBytes gets the size of what was read. aNote's path
// and depth are left as they were.
enum class TSearchRead : quint8 { srWhole, srShort, srNone };
TSearchRead ReadSearchTexts(const QString& aPath, TSearchTexts& aTexts, TSearchNote& aNote,
                            qint64& aBytes);

struct TSearchProject {
  QString FPath;
  QString FName; // the project's name, as its file name gives it
  int FDepth = 0;
  int FItems = 0;
};

struct TSearchHit {
  TSearchKind FKind = TSearchKind::skMark;
  // Where FSnippet is taken from: the name when the name alone holds every word.
  TSearchField FField = TSearchField::sfName;
  // Its project, in TLessonIndex::Projects(), and that project's file.
  int FProject = 0;
  QString FProjectPath;
  int FIndex = 0; // as TSearchItem::FIndex
  QString FName;  // whole
  int FStart = -1;
  int FEnd = -1;
  // Plain text on one line (controls and line breaks become spaces, runs of spaces one,
  // bidirectional controls dropped), at most SnippetChars characters and a "…" at each end
  // that was cut.
  QString FSnippet;
  // What matched a word of the query in FSnippet: start and length, in order.
  std::vector<std::pair<int, int>> FMarked;
};

struct TSearchResults {
  // The words searched for, folded; none for an empty query (and then no hits).
  QStringList FWords;
  std::vector<TSearchHit> FHits;
  // Every item that matched, listed or not.
  int FTotal = 0;
};

struct TIndexedProject;

class TLessonIndex {
public:
  TLessonIndex();
  ~TLessonIndex();

  // The items that hold every word of aQuery, in the order above, at most aMaxHits of them.
  TSearchResults Find(QStringView aQuery, int aMaxHits = MaxSearchHits) const;

  // The projects indexed: the open one first.
  const std::vector<TSearchProject>& Projects() const { return FProjects; }
  // The projects passed over (and those read short), each once, at most MaxSearchNotes.
  const std::vector<TSearchNote>& Notes() const { return FNotes; }
  int NotesLeftOut() const { return FNotesLeftOut; }
  // False while linked projects are still to be read, or when the build was stopped.
  bool isComplete() const { return FComplete; }
  int ItemCount() const;
  // What the index holds, in bytes: its folded text and tables and the texts it keeps (shared
  // with the model for the open project).
  qint64 MemoryBytes() const;

private:
  friend class TLessonIndexBuild;
  std::vector<std::shared_ptr<const TIndexedProject>> FParts;
  std::vector<TSearchProject> FProjects;
  std::vector<TSearchNote> FNotes;
  int FNotesLeftOut = 0;
  bool FComplete = false;
};
using TLessonIndexPtr = std::shared_ptr<const TLessonIndex>;

// Builds the index of aOpen and of the projects its links reach, on the calling thread. aEach,
// when given, gets the index as it grows: first with the open project alone, then with each
// linked project read; the last one is complete. aStop is asked between projects and while a
// project is indexed; when it says so the build ends at once, incomplete. Returns the last.
TLessonIndexPtr BuildLessonIndex(TSearchTexts aOpen,
                                 const std::function<void(const TLessonIndexPtr&)>& aEach = {},
                                 const std::function<bool()>& aStop = {});

// Builds a lesson's index on a thread of its own, at a low priority, from the moment it is
// made. Its future gets each index as BuildLessonIndex gives it (a QFutureWatcher on the user
// interface's thread hears of each), and is finished once the last one is there.
class TLessonIndexer {
public:
  explicit TLessonIndexer(TSearchTexts aOpen);
  // Stops the build and waits for it: at most for the project being read to be read.
  ~TLessonIndexer();
  TLessonIndexer(const TLessonIndexer&) = delete;
  TLessonIndexer& operator=(const TLessonIndexer&) = delete;

  QFuture<TLessonIndexPtr> iFuture() const { return FFuture; }
  // The latest index given so far; none before the first.
  TLessonIndexPtr Latest() const;

private:
  QFuture<TLessonIndexPtr> FFuture;
  std::thread FThread;
};

} // namespace od
