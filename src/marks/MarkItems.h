#pragma once
// The items of a mark project: marks, mark groups and point notes. Positions are milliseconds
// of media time; the time texts are display texts written by the authoring tool and never
// parsed here.

#include "marks/NameIndex.h"
#include "marks/PointNoteLink.h"

#include <QHash>
#include <QStringList>
#include <memory>
#include <vector>

namespace od {

// What marks and point notes share: a span of media time, in milliseconds and as the display
// texts the authoring tool wrote, and a text.
class TTimedItem {
public:
  int iPointIni() const { return FPointIni; }
  void SetiPointIni(int aValue) { FPointIni = aValue; }
  int iPointFim() const { return FPointFim; }
  void SetiPointFim(int aValue) { FPointFim = aValue; }
  QString iTimeIni() const { return FTimeIni; }
  void SetiTimeIni(const QString& aValue) { FTimeIni = aValue; }
  QString iTimeFim() const { return FTimeFim; }
  void SetiTimeFim(const QString& aValue) { FTimeFim = aValue; }
  const QStringList& iText() const { return FText; }
  void SetiText(const QStringList& aValue) { FText = aValue; }
  void putText(const QStringList& aList) { FText = aList; }

protected:
  TTimedItem() = default;
  TTimedItem(const TTimedItem&) = delete;
  TTimedItem& operator=(const TTimedItem&) = delete;
  ~TTimedItem() = default;
  // Points, times and text emptied.
  void ClearTimed();

  int FPointIni = 0;
  int FPointFim = 0;
  QString FTimeIni;
  QString FTimeFim;
  QStringList FText;
};

class TMark : public TTimedItem {
public:
  explicit TMark(const QString& aName) : FName(aName) {}
  TMark(const TMark&) = delete;
  TMark& operator=(const TMark&) = delete;

  int iTrack() const { return FTrack; }
  void SetiTrack(int aValue) { FTrack = aValue; }
  QString iNome() const { return FName; }
  void SetiNome(const QString& aValue) {
    FSlot.Renamed(FName, aValue);
    FName = aValue;
  }
  QString iDuration() const { return FDuration; }
  void SetiDuration(const QString& aValue) { FDuration = aValue; }
  // One flag under two names, both kept for callers of either.
  bool isDeleted() const { return FDeleted; }
  void SetisDeleted(bool aValue) { FDeleted = aValue; }
  bool iDeleted() const { return FDeleted; }
  void SetiDeleted(bool aValue) { FDeleted = aValue; }
  // Playback state only: never read from or written to the file.
  bool isShowing() const { return FIsShowing; }
  void SetisShowing(bool aValue) { FIsShowing = aValue; }

  // Points, times and text emptied; name, track and flags kept.
  void Clear();
  void Delete(bool aDelete) { FDeleted = aDelete; }

private:
  friend class TMarkProject;
  int FTrack = 0;
  QString FName;
  TNameSlot FSlot; // the project's name index
  QString FDuration;
  bool FDeleted = false;
  bool FIsShowing = false;
};

// Names that RemoveMark takes for one another give the same key: every character folded on its
// own, as a comparison that ignores letter case folds it.
QString MarkRemovalKey(const QString& aName);

class TMarkGroup {
public:
  explicit TMarkGroup(const QString& aName) : FName(aName) {}
  TMarkGroup(const TMarkGroup&) = delete;
  TMarkGroup& operator=(const TMarkGroup&) = delete;

  QString iName() const { return FName; }
  void SetiName(const QString& aValue) {
    FSlot.Renamed(FName, aValue);
    FName = aValue;
  }
  bool iDefault() const { return FDefault; }
  void SetiDefault(bool aValue) { FDefault = aValue; }
  // Mark names in playing order.
  const QStringList& iMarks() const { return FMarks; }
  bool isDeleted() const { return FDeleted; }

  void PutMarks(const QStringList& aList) { FMarks = aList; }
  void Delete(bool aDelete) { FDeleted = aDelete; }
  // Removes the first entry equal to aMarkName in any letter case, accented letters included
  // (unlike every lookup by name, which folds ASCII letters only).
  void RemoveMark(const QString& aMarkName);
  // The same for many names at once, in one pass: for every key of aCounts (a name as
  // MarkRemovalKey gives it) the first aCounts[key] entries of that name go, as that many
  // RemoveMark calls would take them.
  void RemoveMarks(const QHash<QString, int>& aCounts);

private:
  friend class TMarkProject;
  QString FName;
  TNameSlot FSlot; // the project's name index
  bool FDefault = false;
  QStringList FMarks;
  bool FDeleted = false;
};

class TPointNote : public TTimedItem {
public:
  explicit TPointNote(const QString& aName) : FName(aName) {}
  TPointNote(const TPointNote&) = delete;
  TPointNote& operator=(const TPointNote&) = delete;

  QString iName() const { return FName; }
  void SetiName(const QString& aValue) {
    FSlot.Renamed(FName, aValue);
    FName = aValue;
  }
  bool isDeleted() const { return FDeleted; }
  void SetisDeleted(bool aValue) { FDeleted = aValue; }
  // The link cursor: an index and the link it stands on (none until a link is selected).
  int iLinkIndex() const { return FLinkIndex; }
  // Links in insertion order, deleted ones included.
  int iLinkCount() const { return int(FLinks.size()); }
  TPointNoteLink* iLink() const { return FLink; }
  // The link at aIndex without moving the cursor; none outside the links.
  TPointNoteLink* LinkAt(int aIndex) const {
    return aIndex >= 0 && aIndex < iLinkCount() ? FLinks[size_t(aIndex)].get() : nullptr;
  }
  void SetiLink(TPointNoteLink* aValue) { FLink = aValue; }
  // Playback state only: never read from or written to the file.
  bool isShowing() const { return FIsShowing; }
  void SetisShowing(bool aValue) { FIsShowing = aValue; }

  // Points, times, text and every link released; name and flags kept.
  void Clear();
  void LinkCreate(const QString& aName);
  void Delete(bool aDelete) { FDeleted = aDelete; }
  // The link cursor moves to the first link of that display name (ASCII letter case
  // ignored); it stays where it was when none has it. True when one was found.
  bool GetLink(const QString& aName);
  bool GetLink(int aIndex);
  bool DelLink(const QString& aName, bool aDel);
  // Follows the first link of that display name; nothing when none has it.
  TJumpResult JumpLink(const QString& aName);
  void RenameTO(const QString& aNewName) { SetiName(aNewName); }

private:
  friend class TMarkProject;
  QString FName;
  TNameSlot FSlot; // the project's name index
  std::vector<std::unique_ptr<TPointNoteLink>> FLinks;
  bool FDeleted = false;
  int FLinkIndex = 0;
  TPointNoteLink* FLink = nullptr;
  bool FIsShowing = false;
};

} // namespace od
