#pragma once
// The in-memory form of a script document: a tree of sections, headers, keys and text blocks,
// each anchored to its line of the shared line image. No element stores a line number; its
// position is asked of the image, so it stays current whatever is inserted or deleted.
//
// A document is used by one thread at a time (a project's is read on a reader thread, then
// handed to the UI thread). Long operations report their progress to a handler when one is
// attached (Progress.h).

#include "common/TextUtils.h"
#include "script/LineImage.h"
#include "script/ScriptTypes.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <optional>
#include <vector>

// X11's Xlib.h defines Status as a macro (for int). This header declares Status() all the same
// when X11 came first; a file that includes X11 and calls Status() itself must #undef it.
#pragma push_macro("Status")
#undef Status

namespace od {

class TMultIndex;
class TKeyIndex;
class TScriptOut;
class THeaderIndex;
class TSectionIndex;

using TKeys_i = std::vector<std::unique_ptr<TKeyIndex>>;
using TMults_i = std::vector<std::unique_ptr<TMultIndex>>;
using THeaders_i = std::vector<std::unique_ptr<THeaderIndex>>;
using TSections_i = std::vector<std::unique_ptr<TSectionIndex>>;

// The names of one list of elements, for finding the first element of a name (ASCII letters
// folded). A short list is scanned; a long one gets a hash table, so the few keys of a header
// cost no table at all and the thousands of headers of a section are still found at once. The
// names are those the elements had when appended: elements are not renamed in their lists.
class TNameTable {
public:
  TNameTable() = default;
  TNameTable(const TNameTable&) = delete;
  TNameTable& operator=(const TNameTable&) = delete;

  // The index of the first of the aCount elements named aName, or -1; aNameOf(i) gives the
  // name of element i.
  template <typename NameOf> int Find(const QString& aName, int aCount, NameOf aNameOf) const;
  // The element at aCount - 1, named aName, was just appended.
  template <typename NameOf> void Appended(const QString& aName, int aCount, NameOf aNameOf);
  void Clear() { FHash.reset(); }

private:
  static constexpr int ScanMax = 8;
  std::unique_ptr<QHash<QString, int>> FHash; // upper-cased name -> first index
};

// A marker line: the key marker "<--K ", the header marker "<--H ", an end marker "<--/name"
// or the closing line of a text block.
class TMyPoint {
public:
  TMyPoint(TObjType aType, TLineImage* aLines, int aPoint, const QString& aPointID);
  bool IncPoint(int aPosition);
  void RemPoint();
  void MountScript(TScriptOut& aOut) const; // writes nothing

  int Position() const { return FLines->PositionOf(FAnchor); }
  TObjType Tipo() const { return FType; }
  QString Imagem() const { return FID; }
  TStatus Status() const { return FStatus; }
  // Opening and closing tag, once the marker has been placed.
  QStringList Tag() const;

private:
  QString FID;
  TObjType FType;
  TLineImage* FLines;
  TStatus FStatus = stCreating;
  bool FPlaced = false;
  TLineAnchor FAnchor{this};
};

// A typed key. In the image it is one line, name + "=" + value line; in a file it is three.
class TKeyIndex {
public:
  TKeyIndex(TLineImage* aLines, TKeyType aKeyType, const QString& aKey, const QVariant& aValue,
            int aPos);
  bool IncKey(TKeyType aKeyType, const QString& aKey, const QVariant& aValue, int aPos);
  // Converts aValue to the key's own type; a value that does not convert leaves the key as it
  // was and records stInvalid.
  bool Update(const QVariant& aValue);
  void Remove();
  void MountScript(TScriptOut& aOut) const;

  QString Key() const { return FKey; }
  // The key's line in the image (name, "=", value line), or empty when it is on none.
  QString Imagem() const;
  TObjType Tipo() const { return FType; }
  int Position() const { return FLines->PositionOf(FAnchor); }
  TStatus Status() const { return FStatus; }
  // Opening line, value line, closing line.
  QStringList Tag() const;

  TKeyType KeyType() const { return FKeyType; }
  QVariant Value() const { return FValue; }
  // The value line: type letter, "|", value text; empty for a key of no known type.
  QString ValueLine() const;

private:
  friend class TCommon;
  QString RenderImage(const QVariant& aValue) const;

  QString FKey;
  TKeyType FKeyType;
  QVariant FValue;
  TObjType FType = oKey;
  TStatus FStatus = stCreating;
  TLineImage* FLines;
  TLineAnchor FAnchor{this};
};

// A text block (oMult) or a comment (oComment). Its content lives in the image, between its
// opening line and its closing line.
class TMultIndex {
public:
  TMultIndex(TObjType aType, const QString& aMult, TLineImage* aLines, const QStringList& aContent,
             int aPos);
  bool IncMult(const QString& aMult, const QStringList& aContent, int aPos);
  bool Update(const QStringList& aContent);
  // aSpecificPoint counts from 1, the first content line; it is used with msSpecific only.
  bool AddContent(const QStringList& aContent, TMultSite aSite, int aSpecificPoint = 0);
  void MountScript(TScriptOut& aOut) const;

  QString ID() const { return FMult; }
  void SetID(const QString& aMult) { FMult = aMult; }
  int PosIni() const { return FLines->PositionOf(FAnchor); }
  int PosFim() const { return FPoint ? FPoint->Position() : -1; }
  QStringList Conteudo() const;
  int ContentCount() const;
  TStatusSet Status() const { return FStatus; }
  QStringList Tag() const;
  TObjType Tipo() const { return FType; }
  const TProgressEvent& OnProgress() const { return FOnProgress; }
  void SetOnProgress(const TProgressEvent& aHandler) { FOnProgress = aHandler; }

private:
  QString Word() const;
  bool InsertLines(const QStringList& aContent, int aPos, const QString& aPrefix);

  QString FMult;
  std::optional<TMyPoint> FPoint;
  TObjType FType;
  TStatusSet FStatus;
  TLineImage* FLines;
  TProgressEvent FOnProgress;
  TLineAnchor FAnchor{this};
};

// What sections and headers share: the opening line, the key marker and the end marker.
class THeaderBase {
public:
  THeaderBase(const QString& aID, TObjType aType, TLineImage* aLines, int aPos);
  virtual ~THeaderBase();
  // Takes the name and rewrites the element's own opening line. aPos is not used: rewriting
  // the line at a caller's position could overwrite another element's line.
  bool Update(const QString& aID, int aPos);
  void Remove();

  QString ID() const { return FID; }
  TObjType Tipo() const { return FType; }
  int Position() const { return FLines->PositionOf(FAnchor); }
  int KeyPos() const { return FKeyPoint ? FKeyPoint->Position() : -1; }
  int EndPos() const { return FEndPoint ? FEndPoint->Position() : -1; }
  QStringList Tag() const;
  TStatusSet Status() const { return FStatus; }

protected:
  QString Word() const;

  QString FID;
  // The markers live inside their element, as its body does: a document holds several for every
  // header, and each allocation of its own costs its share again when the document is freed.
  std::optional<TMyPoint> FKeyPoint;
  std::optional<TMyPoint> FEndPoint;
  TObjType FType;
  TLineImage* FLines;
  TStatusSet FStatus;
  TLineAnchor FAnchor{this};
};

class TSectionBase : public THeaderBase {
public:
  TSectionBase(const QString& aID, TObjType aType, TLineImage* aLines, int aPos);
  int HeaderPos() const { return FHeaderPoint ? FHeaderPoint->Position() : -1; }

protected:
  std::optional<TMyPoint> FHeaderPoint;
};

// The body of a section or header: its comment, keys and text blocks. It has no line of its own.
class TCommon {
public:
  TCommon(const QString& aID, TObjType aType, TLineImage* aLines);
  ~TCommon();
  // Creates the comment once; later calls change nothing.
  bool SetComment(const QString& aComment, TLineImage* aLines, const QStringList& aContent,
                  int aPos);
  int MultExists(const QString& aMult) const;
  int KeyExists(const QString& aKey) const;
  // A new name appends a block at aPos; a known name replaces that block's lines in place.
  bool IncMult(const QString& aMult, const QStringList& aContent, int aPos);
  // A new name appends a key at aPos; a known name updates that key in place, in its own type.
  // False when the key was not created or the value did not take.
  bool IncKey(TKeyType aKeyType, const QString& aKey, const QVariant& aValue, int aPos);

  TMultIndex* Comment() const { return FComment.get(); }
  const TMults_i& Mults() const { return FMults; }
  const TKeys_i& Keys() const { return FKeys; }
  TKeyIndex* Key(int aIndex) const { return FKeys[aIndex].get(); }
  TMultIndex* Mult(int aIndex) const { return FMults[aIndex].get(); }
  int KeyMax() const { return FCountKeys; }
  int MultMax() const { return FCountMults; }
  TStatusSet Status() const { return FStatus; }
  QString ID() const { return FID; }
  TObjType Tipo() const { return FType; }

  void MountBody(TScriptOut& aOut, bool aComment, bool aKeys, bool aMults) const;

private:
  QString FID;
  TObjType FType;
  std::unique_ptr<TMultIndex> FComment;
  TMults_i FMults;
  TKeys_i FKeys;
  int FCountMults = 0;
  int FCountKeys = 0;
  TStatusSet FStatus;
  TLineImage* FLines;
  TNameTable FMultNames;
  TNameTable FKeyNames;
};

class THeaderIndex : public THeaderBase {
public:
  THeaderIndex(const QString& aID, TLineImage* aLines, int aPos);
  void MountScript(TScriptOut& aOut) const;
  // Marks the header removed: it stays in its section and in the image, but is not written.
  void RemoveHeader();
  // Takes a removed header back, so that what is written under its name is saved again.
  void Restore();

  TCommon* Elements() const { return &FCommon; }
  const TProgressEvent& OnProgress() const { return FOnProgress; }
  void SetOnProgress(const TProgressEvent& aHandler) { FOnProgress = aHandler; }

private:
  mutable TCommon FCommon;
  TProgressEvent FOnProgress;
};

class TSectionIndex : public TSectionBase {
public:
  TSectionIndex(const QString& aID, TLineImage* aLines, int aPos);
  ~TSectionIndex() override;
  int HeaderExists(const QString& aHeader) const;
  // The index of the header created at aPos, or of the existing one of that name; -1 on failure.
  int IncHeader(const QString& aHeader, int aPos);
  bool RemoveHeader(const QString& aHeader);
  void MountScript(TScriptOut& aOut) const;

  TCommon* Elements() const { return &FCommon; }
  const THeaders_i& Headers() const { return FHeaders; }
  THeaderIndex* Header(int aIndex) const { return FHeaders[aIndex].get(); }
  int CountHeaders() const { return FCountHeaders; }
  const TProgressEvent& OnProgress() const { return FOnProgress; }
  void SetOnProgress(const TProgressEvent& aHandler) { FOnProgress = aHandler; }

private:
  mutable TCommon FCommon;
  THeaders_i FHeaders;
  int FCountHeaders = 0;
  TProgressEvent FOnProgress;
  TNameTable FHeaderNames;
};

// The document: the list of sections.
class TMySections {
public:
  explicit TMySections(TLineImage* aLines);
  ~TMySections();
  void Clear();
  int SectionExists(const QString& aSection) const;
  // The index of the section created at aPos, or of the existing one of that name; -1 on failure.
  int IncSection(const QString& aSection, int aPos);
  // Takes the section out of the document and its lines out of the image.
  bool DeleteSection(int aIndex);

  const TSections_i& Sections() const { return FSections; }
  TSectionIndex* Section(int aIndex) const { return FSections[aIndex].get(); }
  int CountSections() const { return FCountSections; }
  TStatusSet Status() const { return FStatus; }

private:
  TSections_i FSections;
  int FCountSections = 0;
  TStatusSet FStatus;
  TLineImage* FLines;
  TNameTable FSectionNames;
};

// The key under which a name table files aName: its ASCII letters upper-cased.
QString NameKey(const QString& aName);

template <typename NameOf>
int TNameTable::Find(const QString& aName, int aCount, NameOf aNameOf) const {
  if (FHash) return FHash->value(NameKey(aName), -1);
  for (int i = 0; i < aCount; ++i)
    if (SameTextAscii(aNameOf(i), aName)) return i;
  return -1;
}

template <typename NameOf>
void TNameTable::Appended(const QString& aName, int aCount, NameOf aNameOf) {
  if (FHash) {
    const QString key = NameKey(aName);
    if (!FHash->contains(key)) FHash->insert(key, aCount - 1);
    return;
  }
  if (aCount <= ScanMax) return;
  FHash = std::make_unique<QHash<QString, int>>();
  FHash->reserve(aCount);
  for (int i = aCount - 1; i >= 0; --i) // the first of a name wins
    FHash->insert(NameKey(aNameOf(i)), i);
}

} // namespace od

#pragma pop_macro("Status")
