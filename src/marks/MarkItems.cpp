/*
 * Implements the editing of marks, groups and point notes. A group holds mark names, not marks,
 * and removes them singly or in bulk, with MarkRemovalKey supplying the keys for the bulk way. A
 * point note owns its links and keeps a cursor on one of them, which creating or finding a link
 * moves.
 */
#include "MarkItems.h"

#include "common/TextUtils.h"

namespace od {

void TTimedItem::ClearTimed() {
  FPointIni = 0;
  FPointFim = 0;
  FTimeIni.clear();
  FTimeFim.clear();
  FText.clear();
}

void TMark::Clear() {
  ClearTimed();
  FDuration.clear();
}

void TMarkGroup::RemoveMark(const QString& aMarkName) {
  for (qsizetype i = 0; i < FMarks.size(); ++i) {
    if (FMarks[i].compare(aMarkName, Qt::CaseInsensitive) == 0) {
      FMarks.removeAt(i);
      return;
    }
  }
}

QString MarkRemovalKey(const QString& aName) {
  QString key;
  key.reserve(aName.size());
  for (qsizetype i = 0; i < aName.size(); ++i) {
    const QChar c = aName[i];
    if (c.isHighSurrogate() && i + 1 < aName.size() && aName[i + 1].isLowSurrogate()) {
      // A pair is folded as one character, since its halves have no letter case of their own.
      const char32_t folded = QChar::toCaseFolded(QChar::surrogateToUcs4(c, aName[i + 1]));
      key += QString::fromUcs4(&folded, 1);
      ++i;
    } else {
      key += c.toCaseFolded();
    }
  }
  return key;
}

void TMarkGroup::RemoveMarks(const QHash<QString, int>& aCounts) {
  if (aCounts.isEmpty() || FMarks.isEmpty()) return;
  // Counts the entries already removed for each key. With a count of 2 for "a", the list "A", "b",
  // "a", "a" keeps "b" and the last "a".
  QHash<QString, int> taken;
  QStringList kept;
  kept.reserve(FMarks.size());
  for (const QString& entry : std::as_const(FMarks)) {
    const QString key = MarkRemovalKey(entry);
    const auto count = aCounts.constFind(key);
    if (count != aCounts.constEnd()) {
      int& done = taken[key];
      if (done < count.value()) {
        ++done;
        continue;
      }
    }
    kept.append(entry);
  }
  if (kept.size() != FMarks.size()) FMarks = std::move(kept);
}

void TPointNote::Clear() {
  ClearTimed();
  // The cursor points into FLinks, so it must not outlive the links released below.
  FLink = nullptr;
  FLinkIndex = 0;
  FLinks.clear();
}

// Adds the link even when the name is taken; a lookup by name then still finds the earlier one.
// The cursor moves to the new link.
void TPointNote::LinkCreate(const QString& aName) {
  FLinks.push_back(std::make_unique<TPointNoteLink>());
  FLinkIndex = int(FLinks.size()) - 1;
  FLink = FLinks.back().get();
  FLink->SetiNomeExibicao(aName);
}

bool TPointNote::GetLink(const QString& aName) {
  for (size_t i = 0; i < FLinks.size(); ++i) {
    if (SameTextAscii(FLinks[i]->iNomeExibicao(), aName)) {
      FLinkIndex = int(i);
      FLink = FLinks[i].get();
      return true;
    }
  }
  return false;
}

bool TPointNote::GetLink(int aIndex) {
  if (aIndex < 0 || aIndex >= iLinkCount()) return false;
  FLinkIndex = aIndex;
  FLink = FLinks[size_t(aIndex)].get();
  return true;
}

// The link keeps its place in FLinks, so indexes do not shift; the cursor moves to it.
bool TPointNote::DelLink(const QString& aName, bool aDel) {
  if (!GetLink(aName)) return false;
  FLink->Delete(aDel);
  return true;
}

TJumpResult TPointNote::JumpLink(const QString& aName) {
  if (!GetLink(aName)) return {};
  return FLink->Jump();
}

} // namespace od
