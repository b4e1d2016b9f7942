/*
 * Builds and edits the tree of a script document, keeps a shared line image in step with it, and
 * writes the tree out as script text. Creating an element inserts its line into the image under an
 * anchor, and later steps ask the image where that anchor now stands. Constructors do the
 * inserting themselves, so their outcome is read from the element's status before the element is
 * kept. Sections and headers find their parts by name, then either update the part in place or
 * create it at the caller's position. Writing follows the tree's lists, and only the content of
 * text blocks is read back from the image.
 */
#include "ScriptIndex.h"

#include "common/TextUtils.h"
#include "script/Progress.h"
#include "script/ScriptFormat.h"

namespace od {

// Has to fold the same letters as SameTextAscii, with which TNameTable scans short lists.
// Otherwise a lookup could change its answer once a list outgrows 8 names and gets its hash table.
QString NameKey(const QString& aName) {
  return AsciiUpper(aName);
}

namespace {

// Inserts the lines before aPos, last to first so that they keep their order, reporting each.
void InsertReported(TLineImage& aLines, const QStringList& aContent, int aPos,
                    const TProgressEvent& aHandler, const QString& aPrefix) {
  // Is -1 for empty content, so the loop does not run and nothing is inserted or reported.
  const int last = int(aContent.size()) - 1;
  for (int i = last; i >= 0; --i) {
    aLines.Insert(aPos, aContent[i]);
    // The count falls, since the lines go in backwards: three lines report 2, 1 and 0 of 2.
    ReportProgress(aHandler, i, last, [&] { return aPrefix + aContent[i]; });
  }
}

// The status flags that finding or creating a header (or a section) records.
struct THeadingFlags {
  // Both callers fill these fields by position and all have one type, so a changed order would
  // still compile and record the wrong flags.
  TStatus FUpdateOK, FUpdateFail, FCreationOK, FCreationFail, FHas;
};

// The index of the element named aName in aItems (ASCII letters folded), or of a new one made
// at aPos and appended when there is none; -1 when it cannot be made. A repeated name (from a
// file that repeats a header or section) keeps the spelling read first and moves to aPos.
template <class T>
int FindOrCreate(std::vector<std::unique_ptr<T>>& aItems, TNameTable& aNames, int& aCount,
                 TStatusSet& aStatus, const QString& aName, TLineImage* aLines, int aPos,
                 const THeadingFlags& aFlags) {
  // Holds the list by reference, so after the push_back below it also sees the new element.
  // Appended needs that when it builds a table over all the names.
  auto nameOf = [&aItems](int i) { return aItems[i]->ID(); };
  int index = aNames.Find(aName, int(aItems.size()), nameOf);
  if (index >= 0) {
    T& item = *aItems[index];
    // Update rewrites the opening line where it stands and makes no use of aPos. With "Main" in
    // the list, a request for "MAIN" gives the index of "Main" and leaves its spelling alone.
    IncludeStatus(aStatus, item.Update(item.ID(), aPos) ? aFlags.FUpdateOK : aFlags.FUpdateFail);
  } else {
    auto item = std::make_unique<T>(aName, aLines, aPos);
    // A refused position makes the constructor return before its first insert, so dropping the
    // item here leaves the image as it was.
    if (!item->Status().Has(stCreationOK)) {
      IncludeStatus(aStatus, aFlags.FCreationFail);
      return -1;
    }
    index = int(aItems.size());
    aItems.push_back(std::move(item));
    // Taken after the push_back, because Appended expects the new element at aCount - 1.
    aCount = int(aItems.size());
    aNames.Appended(aName, aCount, nameOf);
  }
  // Set for a found element as well as a new one, so this flag does not tell the two apart.
  IncludeStatus(aStatus, aFlags.FCreationOK);
  IncludeStatus(aStatus, aFlags.FHas);
  return index;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TMyPoint

TMyPoint::TMyPoint(TObjType aType, TLineImage* aLines, int aPoint, const QString& aPointID)
    : FID(aType == oKeyPoint      ? QStringLiteral("<--K ")
          : aType == oHeaderPoint ? QStringLiteral("<--H ")
                                  : aPointID),
      FType(aType), FLines(aLines) {
  // Places the marker at once; Status() tells whether that worked. Key and header markers have
  // fixed texts and ignore aPointID.
  IncPoint(aPoint);
}

bool TMyPoint::IncPoint(int aPosition) {
  // Stands until the insert is done, so the early return for a negative position leaves the marker
  // invalid.
  FStatus = stInvalid;
  if (aPosition < 0) return false;
  // A marker placed past the end pads the image with empty lines up to its place.
  while (FLines->Count() - 1 < aPosition)
    FLines->Append(QString());
  // With 3 lines and aPosition 3, the loop has added one empty line: the marker takes index 3 and
  // the empty line moves down to 4.
  FLines->Insert(aPosition, FID, &FAnchor);
  FPlaced = true;
  FStatus = stOK;
  return true;
}

QStringList TMyPoint::Tag() const {
  if (!FPlaced) return {};
  const QString word = FType == oKeyPoint      ? QStringLiteral("KeyPoint")
                       : FType == oHeaderPoint ? QStringLiteral("HeaderPoint")
                                               : QStringLiteral("Point");
  // A key marker gives "<KeyPoint=<--K >" and "</KeyPoint>".
  return {OpeningTag(word, FID), ClosingTag(word)};
}

void TMyPoint::RemPoint() {
  FStatus = stRemoved;
  const int pos = Position();
  if (pos >= 0) FLines->Delete(pos);
}

// Markers serve only to find places in the image; in the written script the elements' own tags
// carry the structure.
void TMyPoint::MountScript(TScriptOut&) const {}

// ---------------------------------------------------------------------------------------------
// TKeyIndex

TKeyIndex::TKeyIndex(TLineImage* aLines, TKeyType aKeyType, const QString& aKey,
                     const QVariant& aValue, int aPos)
    : FKey(aKey), FKeyType(aKeyType), FLines(aLines) {
  IncKey(aKeyType, aKey, aValue, aPos);
}

// An integer key Width with the value 120 gives "Width=I|120". Joined copies its parts into a new
// string, so the result does not depend on hold, which ends with this method.
QString TKeyIndex::RenderImage(const QVariant& aValue) const {
  const QString letter = KeyTypeLetter(FKeyType);
  if (letter.isEmpty()) return QString();
  TValueText hold;
  return Joined({FKey, u"=", letter, u"|", ValueTextIn(aValue, hold)});
}

// Each successful call inserts a line, so a key that already has one is changed through Update
// instead.
bool TKeyIndex::IncKey(TKeyType aKeyType, const QString& aKey, const QVariant& aValue, int aPos) {
  FStatus = stInvalid;
  // The position must be that of an existing line: a position equal to the line count, which
  // blocks and headings accept, is refused here.
  if (aPos < 0 || aPos > FLines->Count() - 1) return false;
  QVariant value;
  // Conversion comes before any field or line is touched, so a refused value inserts nothing.
  if (!ConvertValue(aValue, aKeyType, value)) return false;
  FKeyType = aKeyType;
  FKey = aKey;
  FValue = value;
  // RenderImage reads FKey and FKeyType, so both must be set before this call.
  FLines->Insert(aPos, RenderImage(FValue), &FAnchor);
  FStatus = stOK;
  return true;
}

bool TKeyIndex::Update(const QVariant& aValue) {
  const int pos = Position();
  QVariant value;
  // An integer key holding 5 refuses "abc" and still holds 5, both in FValue and on its line.
  if (pos < 0 || !ConvertValue(aValue, FKeyType, value)) {
    FStatus = stInvalid;
    return false;
  }
  FValue = value;
  FLines->SetStrings(pos, RenderImage(FValue));
  FStatus = stOK;
  return true;
}

// The object stays in its body's list, so the indices of the other keys do not move.
void TKeyIndex::Remove() {
  FStatus = stRemoved;
  const int pos = Position();
  if (pos >= 0) FLines->Delete(pos);
}

QString TKeyIndex::Imagem() const {
  const int pos = Position();
  return pos < 0 ? QString() : FLines->Strings(pos);
}

// Made from the stored value rather than from the image: a true Boolean gives "B|1".
QString TKeyIndex::ValueLine() const {
  const QString letter = KeyTypeLetter(FKeyType);
  return letter.isEmpty() ? QString() : letter + u'|' + ValueText(FValue);
}

QStringList TKeyIndex::Tag() const {
  return {OpeningTag(QStringLiteral("Key"), FKey), ValueLine(), ClosingTag(QStringLiteral("Key"))};
}

void TKeyIndex::MountScript(TScriptOut& aOut) const {
  // A removed key keeps its place in its body's list but is no longer written.
  if (FStatus == stRemoved) return;
  // Only stRemoved keeps a key out of the output. One marked stInvalid by a value that did not
  // convert is still written, with its last good value.
  aOut.OpeningTag(u"Key", FKey);
  // The value line, empty for a key of no known type (as ValueLine gives it).
  const QString letter = KeyTypeLetter(FKeyType);
  // Must live until Line has returned, since the view from ValueTextIn may point into it.
  TValueText hold;
  if (letter.isEmpty()) {
    // Keeps the key at three lines in the file even without a value.
    aOut.Line(QStringView());
  } else {
    aOut.Line({letter, u"|", ValueTextIn(FValue, hold)});
  }
  aOut.ClosingTag(u"Key");
}

// ---------------------------------------------------------------------------------------------
// TMultIndex

TMultIndex::TMultIndex(TObjType aType, const QString& aMult, TLineImage* aLines,
                       const QStringList& aContent, int aPos)
    : FMult(aMult), FType(aType), FLines(aLines) {
  // Has to precede IncMult, which without this flag would take the update path and fail, as no
  // block exists yet.
  IncludeStatus(FStatus, stCreating);
  IncMult(aMult, aContent, aPos);
}

QString TMultIndex::Word() const {
  return FType == oComment ? QStringLiteral("Comment") : QStringLiteral("Mult");
}

QStringList TMultIndex::Tag() const {
  if (!FStatus.Has(stCreationOK)) return {};
  return {OpeningTag(Word(), FMult), ClosingTag(Word())};
}

bool TMultIndex::IncMult(const QString& aMult, const QStringList& aContent, int aPos) {
  FMult = aMult;
  if (!FStatus.Has(stCreating)) return Update(aContent);
  // A position equal to the line count is accepted and puts the block at the end of the image.
  if (aPos < 0 || aPos > FLines->Count() || (FType != oMult && FType != oComment)) {
    IncludeStatus(FStatus, stCreationFail);
    return false;
  }
  FLines->Insert(aPos, OpeningTag(Word(), FMult), &FAnchor);
  // The closing line is one of two texts: every block shares one copy of it.
  static const QString MultClosing = ClosingTag(QStringLiteral("Mult"));
  static const QString CommentClosing = ClosingTag(QStringLiteral("Comment"));
  // The closing line goes in before the content, which then pushes it down. For aPos 10 and two
  // content lines, the opening ends at 10, the content at 11 and 12, and the closing line at 13.
  FPoint.emplace(oPoint, FLines, aPos + 1, FType == oComment ? CommentClosing : MultClosing);
  // While the constructor runs no handler can have been attached, so the first filling reports no
  // progress.
  InsertReported(*FLines, aContent, aPos + 1, FOnProgress, QString());
  IncludeStatus(FStatus, stCreationOK);
  return true;
}

bool TMultIndex::Update(const QStringList& aContent) {
  const int ini = PosIni(), fim = PosFim();
  // The closing line must stand below the opening line; otherwise the range to replace would have
  // no meaning.
  if (!FStatus.Has(stCreationOK) || ini < 0 || fim <= ini) {
    IncludeStatus(FStatus, stUpdateFail);
    return false;
  }
  const int first = ini + 1;
  if (FOnProgress) {
    for (int k = first; k < fim; ++k) {
      FLines->Delete(first);
      DoProgress(FOnProgress, k, fim - 1, QStringLiteral("Deleting"));
    }
  } else {
    FLines->DeleteRange(first, fim - first);
  }
  // The closing line now stands at first, so the new content lands between the two tag lines.
  InsertReported(*FLines, aContent, first, FOnProgress, QStringLiteral("Updating -> "));
  IncludeStatus(FStatus, stUpdateOK);
  return true;
}

bool TMultIndex::AddContent(const QStringList& aContent, TMultSite aSite, int aSpecificPoint) {
  const int ini = PosIni(), fim = PosFim();
  if (!FStatus.Has(stCreationOK) || ini < 0 || fim <= ini) {
    IncludeStatus(FStatus, stUpdateFail);
    return false;
  }
  const int count = fim - ini - 1;
  // Also the place used when aSite is none of the listed values: just before the closing line.
  int pos = fim;
  switch (aSite) {
  case msBegin:
    pos = ini + 1;
    break;
  case msMidle:
    // With the opening at 4 and the closing at 9 there are 4 content lines and pos is 7, two lines
    // on each side. An odd count leaves the larger part below.
    pos = ini + 1 + count / 2;
    break;
  case msEnd:
    pos = fim;
    break;
  case msSpecific:
    // Point 1 goes before the first content line. The default 0 is raised to that same place, and
    // a point past the content is lowered to the closing line, so nothing lands outside the block.
    pos = qBound(ini + 1, ini + aSpecificPoint, fim);
    break;
  }
  InsertReported(*FLines, aContent, pos, FOnProgress, QStringLiteral("Inserting -> "));
  IncludeStatus(FStatus, stUpdateOK);
  return true;
}

int TMultIndex::ContentCount() const {
  const int ini = PosIni(), fim = PosFim();
  return ini < 0 || fim <= ini ? 0 : fim - ini - 1;
}

QStringList TMultIndex::Conteudo() const {
  QStringList lines;
  // A block that is not in the image has a count of 0, so no lines are asked for.
  FLines->CopyRange(PosIni() + 1, ContentCount(), lines);
  return lines;
}

void TMultIndex::MountScript(TScriptOut& aOut) const {
  aOut.OpeningTag(Word(), FMult);
  const int ini = PosIni(), count = ContentCount();
  // The content is copied into a list only when a handler wants a report for each line; otherwise
  // the lines pass from the image to aOut one by one.
  if (FOnProgress) {
    const QStringList lines = Conteudo();
    for (int i = 0; i < lines.size(); ++i) {
      aOut.Line(lines[i]);
      DoProgress(FOnProgress, i, int(lines.size()) - 1, lines[i]);
    }
  } else {
    FLines->VisitRange(ini + 1, count, [&aOut](const QString& aLine) { aOut.Line(aLine); });
  }
  aOut.ClosingTag(Word());
}

// ---------------------------------------------------------------------------------------------
// THeaderBase, TSectionBase

THeaderBase::THeaderBase(const QString& aID, TObjType aType, TLineImage* aLines, int aPos)
    : FID(aID), FType(aType), FLines(aLines) {
  // On this return both markers stay unset, so KeyPos and EndPos give -1.
  if (aPos < 0 || aPos > FLines->Count() || (aType != oHeader && aType != oSection)) {
    IncludeStatus(FStatus, stCreationFail);
    return;
  }
  IncludeStatus(FStatus, stCreating);
  FLines->Insert(aPos, OpeningTag(Word(), FID), &FAnchor);
  FKeyPoint.emplace(oKeyPoint, FLines, aPos + 1, QString());
  // A header Net made at 20 has "<Header=Net>" at 20, the key marker at 21 and "<--/Net" at 22.
  // Lines inserted later at a marker's position push that marker down.
  FEndPoint.emplace(oPoint, FLines, aPos + 2, Joined({u"<--/", FID}));
  IncludeStatus(FStatus, stCreationOK);
}

THeaderBase::~THeaderBase() = default;

QString THeaderBase::Word() const {
  return FType == oSection ? QStringLiteral("Section") : QStringLiteral("Header");
}

QStringList THeaderBase::Tag() const {
  return {OpeningTag(Word(), FID), ClosingTag(Word())};
}

bool THeaderBase::Update(const QString& aID, int) {
  // The name is taken even when the opening line is no longer in the image; the result tells
  // whether the line was rewritten.
  FID = aID;
  const int pos = Position();
  return pos >= 0 && FLines->SetStrings(pos, OpeningTag(Word(), FID));
}

void THeaderBase::Remove() {
  // Replaces the whole set, so stCreationOK goes too. The lines stay in the image and the body is
  // untouched.
  FStatus = TStatusSet{stRemoved};
}

TSectionBase::TSectionBase(const QString& aID, TObjType aType, TLineImage* aLines, int aPos)
    : THeaderBase(aID, aType, aLines, aPos) {
  if (aPos < 0 || !FStatus.Has(stCreationOK)) {
    IncludeStatus(FStatus, stCreationFail);
    return;
  }
  IncludeStatus(FStatus, stCreating);
  // Just before the end marker.
  FHeaderPoint.emplace(oHeaderPoint, FLines, EndPos(), QString());
  // EndPos was read before the insert, so the header marker took the end marker's place. A section
  // made at 0 has its opening at 0, key marker at 1, header marker at 2 and end marker at 3.
  IncludeStatus(FStatus, stCreationOK);
}

// ---------------------------------------------------------------------------------------------
// TCommon

TCommon::TCommon(const QString& aID, TObjType aType, TLineImage* aLines)
    : FID(aID), FType(aType), FLines(aLines) {
  for (TStatus s : {stNoComment, stNoMults, stNoKeys})
    IncludeStatus(FStatus, s);
}

TCommon::~TCommon() = default;

bool TCommon::SetComment(const QString& aComment, TLineImage* aLines, const QStringList& aContent,
                         int aPos) {
  // False here means that a comment already exists, not that creating one failed.
  if (FStatus.Has(stCommentOK)) return false;
  auto comment = std::make_unique<TMultIndex>(oComment, aComment, aLines, aContent, aPos);
  if (!comment->Status().Has(stCreationOK)) {
    // The failed comment is dropped and stCommentOK is not set, so a later call may try again.
    IncludeStatus(FStatus, stCommentFail);
    return false;
  }
  FComment = std::move(comment);
  IncludeStatus(FStatus, stCommentOK);
  IncludeStatus(FStatus, stHasComment);
  return true;
}

int TCommon::MultExists(const QString& aMult) const {
  return FMultNames.Find(aMult, int(FMults.size()), [this](int i) { return FMults[i]->ID(); });
}

int TCommon::KeyExists(const QString& aKey) const {
  return FKeyNames.Find(aKey, int(FKeys.size()), [this](int i) { return FKeys[i]->Key(); });
}

bool TCommon::IncMult(const QString& aMult, const QStringList& aContent, int aPos) {
  const int index = MultExists(aMult);
  bool ok;
  if (index >= 0) {
    // A known block keeps its place, and aPos is not looked at.
    ok = FMults[index]->Update(aContent);
    IncludeStatus(FStatus, ok ? stMultUpdateOK : stMultUpdateFail);
  } else {
    auto mult = std::make_unique<TMultIndex>(oMult, aMult, FLines, aContent, aPos);
    if (!mult->Status().Has(stCreationOK)) {
      IncludeStatus(FStatus, stMultCreationFail);
      return false;
    }
    FMults.push_back(std::move(mult));
    FCountMults = int(FMults.size());
    FMultNames.Appended(aMult, FCountMults, [this](int i) { return FMults[i]->ID(); });
    ok = true;
  }
  // Reached after a failed update too, so callers must go by the returned value.
  IncludeStatus(FStatus, stMultCreationOK);
  IncludeStatus(FStatus, stHasMults);
  return ok;
}

bool TCommon::IncKey(TKeyType aKeyType, const QString& aKey, const QVariant& aValue, int aPos) {
  const int index = KeyExists(aKey);
  bool ok;
  if (index >= 0) {
    TKeyIndex& key = *FKeys[index];
    // A key read from a damaged value line has no type to keep: it takes the writer's.
    if (key.FKeyType == kNone && aKeyType <= kReal) key.FKeyType = aKeyType;
    // The key's own type rules, not aKeyType: an integer key given the text "7" stores the number
    // 7, and given "abc" it returns false.
    ok = key.Update(aValue);
    IncludeStatus(FStatus, ok ? stKeyUpdateOK : stKeyUpdateFail);
  } else {
    auto key = std::make_unique<TKeyIndex>(FLines, aKeyType, aKey, aValue, aPos);
    if (key->Status() != stOK) {
      IncludeStatus(FStatus, stKeyCreationFail);
      return false;
    }
    // A header holds a few keys: room for four at once rather than for one, two, then four.
    if (FKeys.empty()) FKeys.reserve(4);
    FKeys.push_back(std::move(key));
    FCountKeys = int(FKeys.size());
    // Follows the push_back and the new count, since the table may be built here from the whole
    // list.
    FKeyNames.Appended(aKey, FCountKeys, [this](int i) { return FKeys[i]->Key(); });
    ok = true;
  }
  IncludeStatus(FStatus, stKeyCreationOK);
  IncludeStatus(FStatus, stHasKeys);
  return ok;
}

// Elements are written in the order of their lists, whatever the order of their lines in the
// image. The three switches let callers report progress between the parts.
void TCommon::MountBody(TScriptOut& aOut, bool aComment, bool aKeys, bool aMults) const {
  if (aComment && FComment && FStatus.Has(stHasComment)) FComment->MountScript(aOut);
  if (aKeys && FStatus.Has(stHasKeys))
    for (const auto& key : FKeys)
      key->MountScript(aOut);
  if (aMults && FStatus.Has(stHasMults))
    for (const auto& mult : FMults)
      mult->MountScript(aOut);
}

// ---------------------------------------------------------------------------------------------
// THeaderIndex

THeaderIndex::THeaderIndex(const QString& aID, TLineImage* aLines, int aPos)
    : THeaderBase(aID, oHeader, aLines, aPos), FCommon(aID, oHeader, aLines) {
  // These belong to the header itself. Adding a comment, key or block changes only the body's own
  // set, so the current state is read through Elements()->Status().
  for (TStatus s : {stNoComment, stNoMults, stNoKeys})
    IncludeStatus(FStatus, s);
}

void THeaderIndex::MountScript(TScriptOut& aOut) const {
  // The three MountBody calls write the same text as one call with every switch on; they are split
  // only for the reports between them.
  aOut.OpeningTag(Word(), FID);
  FCommon.MountBody(aOut, true, false, false);
  DoProgress(FOnProgress, 25, 100, FID);
  FCommon.MountBody(aOut, false, true, false);
  DoProgress(FOnProgress, 50, 100, FID);
  FCommon.MountBody(aOut, false, false, true);
  DoProgress(FOnProgress, 75, 100, FID);
  aOut.ClosingTag(Word());
}

void THeaderIndex::RemoveHeader() {
  Remove();
}

void THeaderIndex::Restore() {
  // The body's flags live in FCommon and were not cleared by the removal, so its old comment, keys
  // and blocks are written again as well.
  FStatus = TStatusSet{};
  IncludeStatus(FStatus, stCreationOK);
}

// ---------------------------------------------------------------------------------------------
// TSectionIndex

TSectionIndex::TSectionIndex(const QString& aID, TLineImage* aLines, int aPos)
    : TSectionBase(aID, oSection, aLines, aPos), FCommon(aID, oSection, aLines) {
  for (TStatus s : {stNoComment, stNoMults, stNoKeys})
    IncludeStatus(FStatus, s);
}

TSectionIndex::~TSectionIndex() = default;

int TSectionIndex::HeaderExists(const QString& aHeader) const {
  return FHeaderNames.Find(aHeader, int(FHeaders.size()),
                           [this](int i) { return FHeaders[i]->ID(); });
}

// aPos is checked against the whole image, not against this section. The caller must choose a
// place before the section's end marker, because DeleteSection takes out exactly the lines between
// opening and end.
int TSectionIndex::IncHeader(const QString& aHeader, int aPos) {
  return FindOrCreate(FHeaders, FHeaderNames, FCountHeaders, FStatus, aHeader, FLines, aPos,
                      THeadingFlags{stHeaderUpdateOK, stHeaderUpdateFail, stHeaderCreationOK,
                                    stHeaderCreationFail, stHasHeaders});
}

bool TSectionIndex::RemoveHeader(const QString& aHeader) {
  const int index = HeaderExists(aHeader);
  if (index < 0) return false;
  // The header keeps its index and its name. IncHeader with that name returns it still marked as
  // removed, so Restore must be called before it is written again.
  FHeaders[index]->RemoveHeader();
  return true;
}

void TSectionIndex::MountScript(TScriptOut& aOut) const {
  aOut.OpeningTag(Word(), FID);
  FCommon.MountBody(aOut, true, true, false);
  DoProgress(FOnProgress, 25, 100, FID);
  FCommon.MountBody(aOut, false, false, true);
  DoProgress(FOnProgress, 50, 100, FID);
  for (const auto& header : FHeaders)
    if (!header->Status().Has(stRemoved)) header->MountScript(aOut);
  DoProgress(FOnProgress, 75, 100, FID);
  aOut.ClosingTag(Word());
}

// ---------------------------------------------------------------------------------------------
// TMySections

TMySections::TMySections(TLineImage* aLines) : FLines(aLines) {
  for (TStatus s : {stNoComment, stNoMults, stNoKeys})
    IncludeStatus(FStatus, s);
}

TMySections::~TMySections() = default;

void TMySections::Clear() {
  FSections.clear();
  // Has to go together with the list, or a hash table would still give indices of sections that no
  // longer exist.
  FSectionNames.Clear();
  for (TStatus s : {stNoComment, stNoMults, stNoKeys})
    IncludeStatus(FStatus, s);
  FCountSections = 0;
  // Empties the whole shared image, including lines that belong to no section.
  FLines->Clear();
}

int TMySections::SectionExists(const QString& aSection) const {
  return FSectionNames.Find(aSection, int(FSections.size()),
                            [this](int i) { return FSections[i]->ID(); });
}

int TMySections::IncSection(const QString& aSection, int aPos) {
  return FindOrCreate(FSections, FSectionNames, FCountSections, FStatus, aSection, FLines, aPos,
                      THeadingFlags{stSectionUpdateOK, stSectionUpdateFail, stSectionCreationOK,
                                    stSectionCreationFail, stHasSections});
}

bool TMySections::DeleteSection(int aIndex) {
  if (aIndex < 0 || aIndex >= FCountSections) return false;
  TSectionIndex& section = *FSections[aIndex];
  // Everything a section holds lies between its opening line and its end marker.
  const int ini = section.Position(), fim = section.EndPos();
  // The end marker is part of the range, hence the + 1: an opening at 10 and an end at 14 make 5
  // lines.
  if (ini >= 0 && fim >= ini) FLines->DeleteRange(ini, fim - ini + 1);
  // Destroys the section with its headers and body, so pointers to them end here. Other sections
  // keep their addresses, but those after aIndex move down by one index.
  FSections.erase(FSections.begin() + aIndex);
  FCountSections = int(FSections.size());
  // The indices after it moved: the table is made anew.
  FSectionNames.Clear();
  // One call is enough, since without a table Appended reads every name anew: 9 remaining sections
  // get a new table, while 8 are simply scanned. The check keeps back() from being called on an
  // empty list.
  if (FCountSections > 0)
    FSectionNames.Appended(FSections.back()->ID(), FCountSections,
                           [this](int i) { return FSections[i]->ID(); });
  IncludeStatus(FStatus, stSectionRemoved);
  return true;
}

} // namespace od
