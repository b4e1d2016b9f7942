/*
 * Keeps the rules for which status flags may stand together in a TStatusSet, and turns flags into
 * text. IncludeStatus adds a flag and then drops its opposites case by case, handing the mult,
 * key, header and section flags to one helper that works by arithmetic on enumerator values. The
 * helper and the name table both rest on the declaration order of TStatus, so a flag added or
 * moved there has to be matched here. The functions hold no state of their own; the caller's set
 * is all that changes.
 */
#include "ScriptTypes.h"

#include <QStringList>

namespace od {

bool HasStatus(const TStatusSet& aSet, TStatus aStatus) {
  return aSet.Has(aStatus);
}

// Removes this flag and puts nothing in its place: after stNoKeys is excluded, the set may hold
// neither stNoKeys nor stHasKeys until one of them is included.
void ExcludeStatus(TStatusSet& aSet, TStatus aStatus) {
  aSet.Exclude(aStatus);
}

namespace {

// The failure, success, creation failure and creation success flags of one element kind,
// followed by its removal flag: stMultUpdateFail, stKeyUpdateFail, ...
void IncludeKindFlag(TStatusSet& aSet, TStatus aStatus, TStatus aFirst) {
  // aFirst must be the kind's update failure flag, so that the offset runs from 0 to 4. For
  // stKeyCreationOK (29) with stKeyUpdateFail (26) it is 3.
  const int offset = aStatus - aFirst;
  auto at = [aFirst](int i) { return TStatus(aFirst + i); };
  // A removal cancels the four results before it. The reverse does not hold: a later update or
  // creation flag leaves the removal flag in the set.
  if (offset == 4) {
    for (int i = 0; i < 4; ++i)
      aSet.Exclude(at(i));
  } else {
    // Flipping the lowest bit pairs 0 with 1 and 2 with 3, so stKeyCreationOK at offset 3 drops
    // offset 2, stKeyCreationFail. Update and creation results don't affect each other.
    aSet.Exclude(at(offset ^ 1)); // fail <-> OK, creation fail <-> creation OK
  }
}

} // namespace

void IncludeStatus(TStatusSet& aSet, TStatus aStatus) {
  aSet.Include(aStatus);
  switch (aStatus) {
  // Each "no" flag goes through this function again to push out its "has" flag, one level deep. A
  // set of stHasKeys and stFileLoaded ends with stCleaned, the five "no" flags and stFileLoaded,
  // as file flags are not touched.
  case stCleaned:
    for (TStatus s : {stNoComment, stNoSections, stNoMults, stNoHeaders, stNoKeys})
      IncludeStatus(aSet, s);
    break;
  case stOK:
    aSet.Exclude(stInvalid);
    break;
  case stInvalid:
    aSet.Exclude(stOK);
    break;
  case stCreationOK:
    aSet.Exclude(stCreationFail);
    aSet.Exclude(stCreating);
    break;
  case stUpdateFail:
    aSet.Exclude(stUpdateOK);
    break;
  case stUpdateOK:
    aSet.Exclude(stUpdateFail);
    break;
  case stCommentFail:
    aSet.Exclude(stUpdateOK);
    break;
  case stCommentOK:
    aSet.Exclude(stUpdateFail);
    break;
  case stNoSections:
    aSet.Exclude(stHasSections);
    break;
  case stHasSections:
    aSet.Exclude(stNoSections);
    break;
  case stNoHeaders:
    aSet.Exclude(stHasHeaders);
    break;
  case stHasHeaders:
    aSet.Exclude(stNoHeaders);
    break;
  case stNoComment:
    aSet.Exclude(stHasComment);
    break;
  case stHasComment:
    aSet.Exclude(stNoComment);
    break;
  case stNoMults:
    aSet.Exclude(stHasMults);
    break;
  case stHasMults:
    aSet.Exclude(stNoMults);
    break;
  case stNoKeys:
    aSet.Exclude(stHasKeys);
    break;
  case stHasKeys:
    aSet.Exclude(stNoKeys);
    break;
  case stMultUpdateFail:
  case stMultUpdateOK:
  case stMultCreationFail:
  case stMultCreationOK:
  case stMultRemoved:
    IncludeKindFlag(aSet, aStatus, stMultUpdateFail);
    break;
  case stKeyUpdateFail:
  case stKeyUpdateOK:
  case stKeyCreationFail:
  case stKeyCreationOK:
  case stKeyRemoved:
    IncludeKindFlag(aSet, aStatus, stKeyUpdateFail);
    break;
  case stHeaderUpdateFail:
  case stHeaderUpdateOK:
  case stHeaderCreationFail:
  case stHeaderCreationOK:
  case stHeaderRemoved:
    IncludeKindFlag(aSet, aStatus, stHeaderUpdateFail);
    break;
  case stSectionUpdateFail:
  case stSectionUpdateOK:
  case stSectionCreationFail:
  case stSectionCreationOK:
  case stSectionRemoved:
    IncludeKindFlag(aSet, aStatus, stSectionUpdateFail);
    break;
  // A fresh load ends both the pending change and any earlier load or save failure; stFileSaved
  // stays if it was set.
  case stFileLoaded:
    aSet.Exclude(stFileChanged);
    aSet.Exclude(stFileLoadFail);
    aSet.Exclude(stFileSaveFail);
    break;
  case stFileSaved:
    aSet.Exclude(stFileSaveFail);
    break;
  case stFileSaveFail:
    aSet.Exclude(stFileSaved);
    break;
  // A change outdates the last save result, good or bad, but the file still counts as loaded.
  case stFileChanged:
    aSet.Exclude(stFileSaved);
    aSet.Exclude(stFileSaveFail);
    break;
  case stFileLoadFail:
    aSet.Exclude(stFileLoaded);
    break;
  // This works one way only: including stCanSave later does not remove stFileReadOnly.
  case stFileReadOnly:
    aSet.Exclude(stCanSave);
    break;
  // These flags displace nothing. They are listed instead of using a default, so a compiler that
  // checks enum switches can report a new enumerator left without a rule.
  case stCreating:
  case stRemoved:
  case stCreationFail:
  case stCanSave:
    break;
  }
}

QString StatusName(TStatus aStatus) {
  // Indexed by enumerator value, so the order must match TStatus exactly. A name missing in the
  // middle would shift all later ones and leave a null pointer in the last slot.
  static const char* const names[StatusCount] = {"stCleaned",
                                                 "stCreating",
                                                 "stOK",
                                                 "stInvalid",
                                                 "stRemoved",
                                                 "stCreationFail",
                                                 "stCreationOK",
                                                 "stUpdateFail",
                                                 "stUpdateOK",
                                                 "stCommentFail",
                                                 "stCommentOK",
                                                 "stNoSections",
                                                 "stNoHeaders",
                                                 "stNoComment",
                                                 "stNoMults",
                                                 "stNoKeys",
                                                 "stHasSections",
                                                 "stHasComment",
                                                 "stHasMults",
                                                 "stHasHeaders",
                                                 "stHasKeys",
                                                 "stMultUpdateFail",
                                                 "stMultUpdateOK",
                                                 "stMultCreationFail",
                                                 "stMultCreationOK",
                                                 "stMultRemoved",
                                                 "stKeyUpdateFail",
                                                 "stKeyUpdateOK",
                                                 "stKeyCreationFail",
                                                 "stKeyCreationOK",
                                                 "stKeyRemoved",
                                                 "stHeaderUpdateFail",
                                                 "stHeaderUpdateOK",
                                                 "stHeaderCreationFail",
                                                 "stHeaderCreationOK",
                                                 "stHeaderRemoved",
                                                 "stSectionUpdateFail",
                                                 "stSectionUpdateOK",
                                                 "stSectionCreationFail",
                                                 "stSectionCreationOK",
                                                 "stSectionRemoved",
                                                 "stFileLoaded",
                                                 "stFileSaved",
                                                 "stFileSaveFail",
                                                 "stFileChanged",
                                                 "stFileLoadFail",
                                                 "stFileReadOnly",
                                                 "stCanSave"};
  // There is no range check: aStatus must be below StatusCount.
  return QString::fromLatin1(names[aStatus]);
}

// Names come out in enumerator order, whatever order the flags were added in: stNoKeys and then
// stOK gives "[stOK, stNoKeys]", and an empty set gives "[]".
QString StatusNames(const TStatusSet& aSet) {
  QStringList names;
  for (int i = 0; i < StatusCount; ++i)
    if (aSet.Has(TStatus(i))) names.append(StatusName(TStatus(i)));
  return u'[' + names.join(QStringLiteral(", ")) + u']';
}

} // namespace od
