#pragma once
// The script store's shared vocabulary: element and key kinds, insertion sites, status flags
// and progress reports.

#include <QString>
#include <QtGlobal>
#include <functional>
#include <initializer_list>

namespace od {

// Element kinds and line kinds. oNone is a line without a tag; nothing produces oEnd.
enum TObjType : quint8 {
  oKey,
  oMult,
  oHeader,
  oSection,
  oComment,
  oKeyPoint,
  oHeaderPoint,
  oPoint,
  oNone,
  oEnd
};

// Key types. kMemo and kRecord are declared only: nothing creates or reads such a key.
enum TKeyType : quint8 { kStr, kBool, kInt, kReal, kMemo, kRecord, kNone };

// Where AddContent puts new lines into a text block.
enum TMultSite : quint8 { msBegin, msMidle, msEnd, msSpecific };

// Where a new element goes in the line image: the beginning or the end of its kind's region.
// It changes the image's layout only, never the order of output.
enum TInsPos : quint8 { ipBegin, ipEnd };

enum TStatus : quint8 {
  stCleaned,
  stCreating,
  stOK,
  stInvalid,
  stRemoved,
  stCreationFail,
  stCreationOK,
  stUpdateFail,
  stUpdateOK,
  stCommentFail,
  stCommentOK,
  stNoSections,
  stNoHeaders,
  stNoComment,
  stNoMults,
  stNoKeys,
  stHasSections,
  stHasComment,
  stHasMults,
  stHasHeaders,
  stHasKeys,
  stMultUpdateFail,
  stMultUpdateOK,
  stMultCreationFail,
  stMultCreationOK,
  stMultRemoved,
  stKeyUpdateFail,
  stKeyUpdateOK,
  stKeyCreationFail,
  stKeyCreationOK,
  stKeyRemoved,
  stHeaderUpdateFail,
  stHeaderUpdateOK,
  stHeaderCreationFail,
  stHeaderCreationOK,
  stHeaderRemoved,
  stSectionUpdateFail,
  stSectionUpdateOK,
  stSectionCreationFail,
  stSectionCreationOK,
  stSectionRemoved,
  stFileLoaded,
  stFileSaved,
  stFileSaveFail,
  stFileChanged,
  stFileLoadFail,
  stFileReadOnly,
  stCanSave
};
inline constexpr int StatusCount = stCanSave + 1;

// A set of status flags. Include and Exclude change one flag only; IncludeStatus below also
// removes the flag's opposites.
class TStatusSet {
public:
  constexpr TStatusSet() = default;
  constexpr TStatusSet(std::initializer_list<TStatus> aFlags) {
    for (TStatus s : aFlags)
      Include(s);
  }
  constexpr bool Has(TStatus aStatus) const { return FBits & Bit(aStatus); }
  constexpr void Include(TStatus aStatus) { FBits |= Bit(aStatus); }
  constexpr void Exclude(TStatus aStatus) { FBits &= ~Bit(aStatus); }
  constexpr bool IsEmpty() const { return FBits == 0; }
  constexpr quint64 Bits() const { return FBits; }
  friend constexpr bool operator==(TStatusSet a, TStatusSet b) { return a.FBits == b.FBits; }

private:
  static constexpr quint64 Bit(TStatus aStatus) { return quint64(1) << aStatus; }
  quint64 FBits = 0;
};

bool HasStatus(const TStatusSet& aSet, TStatus aStatus);
// Adds the flag, then removes the flags that contradict it (stOK removes stInvalid, a "has"
// flag removes its "no" flag, stFileSaved removes stFileSaveFail, and so on).
void IncludeStatus(TStatusSet& aSet, TStatus aStatus);
void ExcludeStatus(TStatusSet& aSet, TStatus aStatus);

// The enumerator's name ("stFileLoaded"), for messages and test output.
QString StatusName(TStatus aStatus);
QString StatusNames(const TStatusSet& aSet);

// Progress of a long store operation: aProgress of aMax, and a text naming the step.
using TProgressEvent = std::function<void(int aProgress, int aMax, const QString& aID)>;

} // namespace od
