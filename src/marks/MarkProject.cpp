/*
 * Selects, adds, flags and lists the marks, groups and point notes of a project held in memory.
 * Each collection is a vector of owned items beside a name index whose positions serve as
 * subscripts into that vector, so the two have to stay in step. Lookups by name ask the index,
 * then either return the item or store its position and pointer as the cursor. Inserts and the
 * operations that change a named item work through that cursor and leave it on the item they
 * touched. The name lists are snapshots, refilled only when their Get method is called.
 */
#include "MarkProject.h"

#include "common/TextUtils.h"

#include <QFileInfo>

namespace od {

namespace {

// Moves the cursor to the last item of that name; a miss leaves it.
template <typename T>
bool SelectLast(const std::vector<std::unique_ptr<T>>& aItems, const TNameIndex& aNames,
                const QString& aName, int& aIndex, T*& aItem) {
  // A miss comes back negative. Both outputs are written only after the range test, so the
  // cursor's index and item keep describing the same element.
  const int last = aNames.Last(aName);
  if (last < 0 || last >= int(aItems.size())) return false;
  aIndex = last;
  aItem = aItems[size_t(last)].get();
  return true;
}

// Index and item change together or not at all: with three items, 0 to 2 are accepted, while -1
// and 3 return false and leave both as they were.
template <typename T>
bool SelectIndex(const std::vector<std::unique_ptr<T>>& aItems, int aWanted, int& aIndex,
                 T*& aItem) {
  if (aWanted < 0 || aWanted >= int(aItems.size())) return false;
  aIndex = aWanted;
  aItem = aItems[size_t(aWanted)].get();
  return true;
}

// The last item of that name, or none.
template <typename T>
T* FindLast(const std::vector<std::unique_ptr<T>>& aItems, const TNameIndex& aNames,
            const QString& aName) {
  const int last = aNames.Last(aName);
  return last >= 0 && last < int(aItems.size()) ? aItems[size_t(last)].get() : nullptr;
}

// The index of the last link of that display name in the note, or -1; the note's own
// GetLink finds the first.
int LastLinkIndex(const TPointNote& aNote, const QString& aName) {
  // The scan does not stop at a match, so a later duplicate wins: links named A, B, A give 2 for
  // A.
  int last = -1;
  for (int i = 0; i < aNote.iLinkCount(); ++i)
    if (SameTextAscii(aNote.LinkAt(i)->iNomeExibicao(), aName)) last = i;
  return last;
}

} // namespace

QString TMarkProject::GetMarkFileName() const {
  return QFileInfo(FMarkFileName).fileName();
}

QString TMarkProject::iBaseFolder() const {
  // A relative project path is resolved against the current directory here, so the fallback is an
  // absolute folder.
  return FBaseFolder.isEmpty() ? QFileInfo(FMarkFileName).absolutePath() : FBaseFolder;
}

bool TMarkProject::GetMark(const QString& aName) {
  return SelectLast(FMarks, FMarkNames, aName, FMarkIndex, FMark);
}
bool TMarkProject::GetMark(int aIndex) {
  return SelectIndex(FMarks, aIndex, FMarkIndex, FMark);
}
const TMark* TMarkProject::FindMark(const QString& aName) const {
  return FindLast(FMarks, FMarkNames, aName);
}
TMark* TMarkProject::FindMark(const QString& aName) {
  return FindLast(FMarks, FMarkNames, aName);
}
const TMarkGroup* TMarkProject::FindMarkGroup(const QString& aName) const {
  return FindLast(FMarkGroups, FGroupNames, aName);
}
const TPointNote* TMarkProject::FindPointNote(const QString& aName) const {
  return FindLast(FPointNotes, FNoteNames, aName);
}
TPointNote* TMarkProject::PointNoteAt(int aIndex) {
  return aIndex >= 0 && aIndex < iCountNotes() ? FPointNotes[size_t(aIndex)].get() : nullptr;
}

bool TMarkProject::GetMarkGroup(const QString& aName) {
  return SelectLast(FMarkGroups, FGroupNames, aName, FMarkGroupIndex, FMarkGroup);
}
bool TMarkProject::GetMarkGroup(int aIndex) {
  return SelectIndex(FMarkGroups, aIndex, FMarkGroupIndex, FMarkGroup);
}
bool TMarkProject::GetPointNote(const QString& aName) {
  return SelectLast(FPointNotes, FNoteNames, aName, FPointNoteIndex, FPointNote);
}
bool TMarkProject::GetPointNote(int aIndex) {
  return SelectIndex(FPointNotes, aIndex, FPointNoteIndex, FPointNote);
}

bool TMarkProject::GetPointNoteLink(const QString& aPNoteName, const QString& aPNLinkName) {
  // A note name that misses leaves the note cursor, and the link is looked for in the note
  // it stands on: the plain lookups keep their cursor behaviour.
  const bool noteFound = GetPointNote(aPNoteName);
  // A missed name can leave the note cursor null, as it is before anything is selected, and the
  // lines below dereference it.
  if (!FPointNote) return false;
  const int last = LastLinkIndex(*FPointNote, aPNLinkName);
  // GetLink stands first so that it runs even when the note name missed; the result is false in
  // that case all the same.
  return FPointNote->GetLink(last) && noteFound;
}

bool TMarkProject::GetPointNoteLink(const QString& aPNoteName, int aPNLinkIndex) {
  const bool noteFound = GetPointNote(aPNoteName);
  if (!FPointNote) return false;
  return FPointNote->GetLink(aPNLinkIndex) && noteFound;
}

bool TMarkProject::HasMark(const QString& aName) const {
  return FMarkNames.Last(aName) >= 0;
}
bool TMarkProject::HasMarkGroup(const QString& aName) const {
  return FGroupNames.Last(aName) >= 0;
}
bool TMarkProject::HasPointNote(const QString& aName) const {
  return FNoteNames.Last(aName) >= 0;
}
bool TMarkProject::HasPointNoteLink(const QString& aPNoteName, const QString& aPNLinkName) const {
  // Works from the index alone, without GetPointNote, so that no cursor moves.
  const int note = FNoteNames.Last(aPNoteName);
  return note >= 0 && LastLinkIndex(*FPointNotes[size_t(note)], aPNLinkName) >= 0;
}

template <typename T>
void TMarkProject::Append(std::vector<std::unique_ptr<T>>& aItems, TNameIndex& aNames,
                          const QString& aName, int& aIndex, T*& aItem) {
  aItems.push_back(std::make_unique<T>(aName));
  // The item is built first because the index is given the slot inside it. The slot lives in the
  // heap object, so it keeps its address when the vector grows.
  aNames.Append(aName, aItems.back()->FSlot);
  aIndex = int(aItems.size()) - 1;
  aItem = aItems.back().get();
}

template <typename T>
void TMarkProject::IndexNames(const std::vector<std::unique_ptr<T>>& aItems, TNameIndex& aNames) {
  // Emptied, then filled in vector order, because lookups use the positions as subscripts of
  // aItems.
  aNames.Clear();
  for (const auto& item : aItems)
    aNames.Append(item->FName, item->FSlot);
}

void TMarkProject::IndexAllNames() {
  IndexNames(FMarks, FMarkNames);
  IndexNames(FMarkGroups, FGroupNames);
  IndexNames(FPointNotes, FNoteNames);
}

void TMarkProject::InsertMark(const QString& aName) {
  Append(FMarks, FMarkNames, aName, FMarkIndex, FMark);
  // Append has just moved the cursor to the new mark, so the first mark gets track 0 and the
  // fourth gets 3.
  FMark->SetiTrack(FMarkIndex);
}
void TMarkProject::InsertMarkGroup(const QString& aName) {
  Append(FMarkGroups, FGroupNames, aName, FMarkGroupIndex, FMarkGroup);
}
void TMarkProject::InsertPointNote(const QString& aName) {
  Append(FPointNotes, FNoteNames, aName, FPointNoteIndex, FPointNote);
}

bool TMarkProject::InsertPointNoteLink(const QString& aPNoteName, const QString& aPNLinkName,
                                       TOnJumpMarca aMetodJump) {
  if (!GetPointNote(aPNoteName)) return false;
  FPointNote->LinkCreate(aPNLinkName);
  FPointNote->iLink()->SetiOnDelegaMarca(std::move(aMetodJump));
  // The link is given the folder as it stands now; a later SetiBaseFolder on the project does not
  // pass it on to links already inserted.
  FPointNote->iLink()->SetiBaseFolder(iBaseFolder());
  return true;
}

bool TMarkProject::DelMark(const QString& aName, bool aDelete) {
  // On a miss FMark still points at the earlier selection, and going on would flag that mark
  // instead.
  if (!GetMark(aName)) return false;
  FMark->Delete(aDelete);
  return true;
}

bool TMarkProject::DelPointNote(const QString& aName, bool aDelete) {
  if (!GetPointNote(aName)) return false;
  FPointNote->Delete(aDelete);
  return true;
}

bool TMarkProject::DelPointNoteLink(const QString& aPNoteName, const QString& aPNLinkName,
                                    bool aDelete) {
  // Tested first because GetPointNoteLink moves the note cursor even when the link is missing.
  // Both resolve duplicates to the last match, so the call below selects the link found here.
  if (!HasPointNoteLink(aPNoteName, aPNLinkName)) return false;
  GetPointNoteLink(aPNoteName, aPNLinkName);
  FPointNote->iLink()->Delete(aDelete);
  return true;
}

bool TMarkProject::SetMarkGroupDefault(const QString& aName) {
  // Has to come before the loop, or an unknown name would leave the project with no default group.
  if (!HasMarkGroup(aName)) return false;
  for (size_t i = 0; i < FMarkGroups.size(); ++i) {
    FMarkGroupIndex = int(i);
    FMarkGroup = FMarkGroups[i].get();
    FMarkGroup->SetiDefault(false);
  }
  // The loop leaves the cursor on the last group, so the named one is selected again. Among groups
  // sharing the name, the last becomes the default.
  GetMarkGroup(aName);
  FMarkGroup->SetiDefault(true);
  return true;
}

QString TMarkProject::GetMarkGroupDefault() {
  // The cursor stops on the group returned. With three groups and the second as default it ends at
  // index 1; with no default it ends at 2; with no groups it does not move.
  for (size_t i = 0; i < FMarkGroups.size(); ++i) {
    FMarkGroupIndex = int(i);
    FMarkGroup = FMarkGroups[i].get();
    if (FMarkGroup->iDefault()) return FMarkGroup->iName();
  }
  return NoneText;
}

void TMarkProject::GetMarcas() {
  // Positions in the list are not mark indexes once something is deleted: with marks A, B, C and B
  // deleted, C is at 1 in the list but keeps index 2.
  FMarcas.clear();
  for (const auto& mark : FMarks)
    if (!mark->isDeleted()) FMarcas.append(mark->iNome());
}

void TMarkProject::GetGroups() {
  FGrupos.clear();
  for (const auto& group : FMarkGroups)
    if (!group->isDeleted()) FGrupos.append(group->iName());
}

void TMarkProject::GetPointNotes() {
  FPointNotesList.clear();
  for (const auto& note : FPointNotes)
    if (!note->isDeleted()) FPointNotesList.append(note->iName());
}

void TMarkProject::GetPointNotesIniFim() {
  FPNInis.clear();
  FPNFins.clear();
  for (const auto& note : FPointNotes) {
    // Skipped before either append, which keeps the two lists the same length and their lines
    // paired.
    if (note->isDeleted()) continue;
    FPNInis.append(QString::number(note->iPointIni()));
    FPNFins.append(QString::number(note->iPointFim()));
  }
}

} // namespace od
