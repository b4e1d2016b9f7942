#pragma once
// A mark project: one media file and what an author marked in it, held in memory and kept in
// a script file (.mmrk) through the script manager.
//
// Every collection has a cursor, an index and the item it stands on. Lookups and insertions
// move the cursor and the caller reads it afterwards; a lookup that finds nothing leaves it
// where it was. Beside the cursors, a read view (Marks(), FindMark and the like) reads the
// collections without moving anything: code that only looks at a project reads through it, and
// the cursors stay for the model's own operations and for those who work through them (mmrk).
// Lookups by name fold ASCII letters only ("ação" and "AÇÃO" differ). Deleting an item only flags
// it: it is still counted and found, but left out of the name lists and of the written file.
//
// Used on the UI thread only.

#include "common/TextFile.h"
#include "marks/MarkItems.h"

#include <QStringList>
#include <iterator>
#include <memory>
#include <vector>

namespace od {

class TManager;

// The items of one collection of a project in their order, deleted ones included, read without
// moving the project's cursor: for (const TMark* mark : aProject.Marks()). Valid while the
// collection is not changed.
template <typename T> class TItemSpan {
public:
  using TItems = std::vector<std::unique_ptr<T>>;
  class const_iterator {
  public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = const T*;
    using difference_type = std::ptrdiff_t;
    using pointer = const T* const*;
    using reference = const T*;
    const_iterator() = default;
    explicit const_iterator(typename TItems::const_iterator aAt) : FAt(aAt) {}
    const T* operator*() const { return FAt->get(); }
    const_iterator& operator++() {
      ++FAt;
      return *this;
    }
    const_iterator operator++(int) { return const_iterator(FAt++); }
    bool operator==(const const_iterator&) const = default;

  private:
    typename TItems::const_iterator FAt;
  };

  explicit TItemSpan(const TItems& aItems) : FItems(&aItems) {}
  int size() const { return int(FItems->size()); }
  bool isEmpty() const { return FItems->empty(); }
  // Item aIndex; none out of range.
  const T* at(int aIndex) const {
    return aIndex >= 0 && aIndex < size() ? (*FItems)[size_t(aIndex)].get() : nullptr;
  }
  const_iterator begin() const { return const_iterator(FItems->cbegin()); }
  const_iterator end() const { return const_iterator(FItems->cend()); }

private:
  const TItems* FItems;
};

class TMarkProject {
public:
  // Opens the script of aFullFileName (a missing file is an empty script); nothing is read
  // into the model until MFread.
  explicit TMarkProject(const QString& aFullFileName);
  // The same over aFile, the script of aFullFileName already loaded.
  TMarkProject(const QString& aFullFileName, std::unique_ptr<TManager> aFile);
  // Writes the project back when iSave is set (never re-creating a file that is gone), then
  // releases everything. Failures go to the error log and never escape.
  ~TMarkProject();
  TMarkProject(const TMarkProject&) = delete;
  TMarkProject& operator=(const TMarkProject&) = delete;

  // The file: MFOpen creates the script manager when there is none, MFFree releases it (which
  // saves its script), MFread reads the whole model from the script, MFWrite writes the whole
  // model into it and saves it. MFWrite returns false when there is no manager, when a name or
  // value cannot be held by the file as it is (nothing is saved then: the file stays as it
  // was), or when the save failed.
  void MFOpen();
  void MFFree();
  void MFread();
  bool MFWrite();
  // Hands the script manager over, set to save nothing when it is freed, and the project will
  // not write its file: for a reader that has the whole model (MFread) and writes nothing
  // back. The script and its indexes take several times the model's memory; the caller frees
  // them when it sees fit.
  std::unique_ptr<TManager> MFClose();

  // The file-name part of the project file's path.
  QString GetMarkFileName() const;
  // The full path of the project file.
  QString iMarkFileName() const { return FMarkFileName; }
  // The section that holds the media fields and the description.
  QString iSection() const { return FSection; }
  // The folder that relative link targets are taken from: the project file's folder, or, when
  // the file read is a working copy kept elsewhere, the folder of the project it copies. Set
  // before MFread.
  QString iBaseFolder() const;
  void SetiBaseFolder(const QString& aValue) { FBaseFolder = aValue; }

  QString iMediaFileName() const { return FMediaFileName; }
  void SetiMediaFileName(const QString& aValue) { FMediaFileName = aValue; }
  QString iMediaFileExt() const { return FMediaFileExt; }
  void SetiMediaFileExt(const QString& aValue) { FMediaFileExt = aValue; }
  QString iMediaFilePath() const { return FMediaFilePath; }
  void SetiMediaFilePath(const QString& aValue) { FMediaFilePath = aValue; }
  const QStringList& iText() const { return FText; }
  TManager* iMarkFile() const { return FMarkFile.get(); }

  TMark* iMark() const { return FMark; }
  void SetiMark(TMark* aValue) { FMark = aValue; }
  TMarkGroup* iMarkGroup() const { return FMarkGroup; }
  void SetiMarkGroup(TMarkGroup* aValue) { FMarkGroup = aValue; }
  TPointNote* iPointNote() const { return FPointNote; }
  void SetiPointNote(TPointNote* aValue) { FPointNote = aValue; }
  int iMarkIndex() const { return FMarkIndex; }
  int iCountMarks() const { return int(FMarks.size()); }
  int iMarkGroupIndex() const { return FMarkGroupIndex; }
  int iCountGroups() const { return int(FMarkGroups.size()); }
  int iPointNoteIndex() const { return FPointNoteIndex; }
  int iCountNotes() const { return int(FPointNotes.size()); }

  // Name lists, filled by GetMarcas, GetGroups, GetPointNotes and GetPointNotesIniFim.
  const QStringList& iMarcas() const { return FMarcas; }
  void SetiMarcas(const QStringList& aValue) { FMarcas = aValue; }
  const QStringList& iGrupos() const { return FGrupos; }
  void SetiGrupos(const QStringList& aValue) { FGrupos = aValue; }
  const QStringList& iPointNotesList() const { return FPointNotesList; }
  void SetiPointNotesList(const QStringList& aValue) { FPointNotesList = aValue; }
  // Start and end points (milliseconds, decimal text) of the notes not deleted; line k of
  // both lists belongs to the same note.
  const QStringList& iPNInis() const { return FPNInis; }
  void SetiPNInis(const QStringList& aValue) { FPNInis = aValue; }
  const QStringList& iPNFins() const { return FPNFins; }
  void SetiPNFins(const QStringList& aValue) { FPNFins = aValue; }
  const QStringList& iInis() const { return FPNInis; }
  void SetiInis(const QStringList& aValue) { FPNInis = aValue; }
  const QStringList& iFins() const { return FPNFins; }
  void SetiFins(const QStringList& aValue) { FPNFins = aValue; }

  // Destroying the project writes it back to its file. Cleared, nothing is written at all:
  // neither the model nor the script the reads have filled in.
  bool iSave() const { return FSave; }
  void SetiSave(bool aValue) { FSave = aValue; }
  // At least one mark or point note, deleted ones counted; set by MFread and MFWrite.
  bool iHasContent() const { return FHasContent; }
  void SetiHasContent(bool aValue) { FHasContent = aValue; }

  // Selection. By name the cursor ends on the last match (found through a name index that
  // renames of the items keep current);
  // by index, an index outside the collection leaves the cursor. True when something matched.
  bool GetMark(const QString& aName);
  bool GetMark(int aIndex);
  bool GetMarkGroup(const QString& aName);
  bool GetMarkGroup(int aIndex);
  bool GetPointNote(const QString& aName);
  bool GetPointNote(int aIndex);
  // Selects the note by name, then in the note under the cursor the last link of that display
  // name (or the link at that index). True when both the note and the link matched.
  bool GetPointNoteLink(const QString& aPNoteName, const QString& aPNLinkName);
  bool GetPointNoteLink(const QString& aPNoteName, int aPNLinkIndex);

  // The read view: the collections, and the item a lookup by name would select (the last of
  // that name, folded as there), or by index; none when nothing matches. The cursors do not
  // move. The writable forms are for the presentation's own flags (isShowing).
  TItemSpan<TMark> Marks() const { return TItemSpan<TMark>(FMarks); }
  TItemSpan<TMarkGroup> MarkGroups() const { return TItemSpan<TMarkGroup>(FMarkGroups); }
  TItemSpan<TPointNote> PointNotes() const { return TItemSpan<TPointNote>(FPointNotes); }
  const TMark* FindMark(const QString& aName) const;
  TMark* FindMark(const QString& aName);
  const TMarkGroup* FindMarkGroup(const QString& aName) const;
  const TPointNote* FindPointNote(const QString& aName) const;
  TPointNote* PointNoteAt(int aIndex);

  // Whether an item of that name exists; the cursors do not move.
  bool HasMark(const QString& aName) const;
  bool HasMarkGroup(const QString& aName) const;
  bool HasPointNote(const QString& aName) const;
  bool HasPointNoteLink(const QString& aPNoteName, const QString& aPNLinkName) const;

  // Appends an item of that name (names need not be unique) and moves the cursor to it. A
  // mark's track is its index.
  void InsertMark(const QString& aName);
  void InsertMarkGroup(const QString& aName);
  void InsertPointNote(const QString& aName);
  // Appends a link to the note of that name, with aMetodJump as its mark handler. False, and
  // nothing added, when no note has that name.
  bool InsertPointNoteLink(const QString& aPNoteName, const QString& aPNLinkName,
                           TOnJumpMarca aMetodJump);

  // Set or clear the deleted flag of the named item. A name that matches nothing changes
  // nothing (not the item selected before) and gives false.
  bool DelMark(const QString& aName, bool aDelete);
  bool DelPointNote(const QString& aName, bool aDelete);
  bool DelPointNoteLink(const QString& aPNoteName, const QString& aPNLinkName, bool aDelete);

  // The selection of the matching Get, for changing the selected item through the cursor.
  bool ModifyMark(const QString& aName) { return GetMark(aName); }
  bool ModifyPointNote(const QString& aName) { return GetPointNote(aName); }
  bool ModifyPointNoteLink(const QString& aPNoteName, const QString& aPNLinkName) {
    return GetPointNoteLink(aPNoteName, aPNLinkName);
  }

  // Makes the named group the only default group. A name that matches no group changes
  // nothing and gives false.
  bool SetMarkGroupDefault(const QString& aName);
  // The name of the first default group, deleted ones included, or "None". The group cursor
  // passes over the groups it looks at.
  QString GetMarkGroupDefault();

  void PutText(const QStringList& aText) { FText = aText; }
  void GetMarcas();
  void GetGroups();
  void GetPointNotes();
  void GetPointNotesIniFim();

private:
  void ReadMarks(std::vector<std::unique_ptr<TMark>>& aMarks);
  void ReadGroups(std::vector<std::unique_ptr<TMarkGroup>>& aGroups);
  void ReadPointNotes(std::vector<std::unique_ptr<TPointNote>>& aNotes);
  bool WriteMarks();
  bool WriteGroups();
  bool WritePointNotes();
  void Release();
  template <typename T>
  static void Append(std::vector<std::unique_ptr<T>>& aItems, TNameIndex& aNames,
                     const QString& aName, int& aIndex, T*& aItem);
  template <typename T>
  static void IndexNames(const std::vector<std::unique_ptr<T>>& aItems, TNameIndex& aNames);
  // Indexes the names of the collections the model has just taken.
  void IndexAllNames();

  QString FSection;
  QString FMarkFileName;
  QString FBaseFolder;
  QString FMediaFileName;
  QString FMediaFileExt;
  QString FMediaFilePath;
  QStringList FText;
  std::unique_ptr<TManager> FMarkFile;
  std::vector<std::unique_ptr<TMark>> FMarks;
  std::vector<std::unique_ptr<TMarkGroup>> FMarkGroups;
  std::vector<std::unique_ptr<TPointNote>> FPointNotes;
  TNameIndex FMarkNames;
  TNameIndex FGroupNames;
  TNameIndex FNoteNames;
  TMark* FMark = nullptr;
  TMarkGroup* FMarkGroup = nullptr;
  TPointNote* FPointNote = nullptr;
  int FMarkIndex = 0;
  int FMarkGroupIndex = 0;
  int FPointNoteIndex = 0;
  QStringList FMarcas;
  QStringList FGrupos;
  QStringList FPointNotesList;
  QStringList FPNInis;
  QStringList FPNFins;
  bool FSave = true;
  bool FHasContent = false;
};

// The names of the marks of the project file aPath, in file order, as MFread would give them,
// read without building the project: for checking links into another project. The file is read
// as the program reads projects (a regular file of at most MaxProjectFileSize bytes); aNames is
// left empty unless the result is fcOk.
TFileCheck ReadMarkNames(const QString& aPath, QStringList& aNames);

} // namespace od
