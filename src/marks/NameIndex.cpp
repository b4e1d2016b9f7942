#include "NameIndex.h"

#include "common/TextUtils.h"

namespace od {

void TNameSlot::Renamed(const QString& aOld, const QString& aNew) {
  if (FIndex) FIndex->Rename(FPos, aOld, aNew);
}

void TNameIndex::Clear() {
  FLast.clear();
  FPrev.clear();
}

void TNameIndex::Append(const QString& aName, TNameSlot& aSlot) {
  aSlot.FIndex = this;
  aSlot.FPos = Count();
  FPrev.push_back(-1);
  Link(aSlot.FPos, AsciiUpper(aName));
}

int TNameIndex::Last(const QString& aName) const {
  return FLast.value(AsciiUpper(aName), -1);
}

void TNameIndex::Rename(int aPos, const QString& aOld, const QString& aNew) {
  if (aPos < 0 || aPos >= Count()) return;
  const QString oldKey = AsciiUpper(aOld), newKey = AsciiUpper(aNew);
  if (oldKey == newKey) return;
  Unlink(aPos, oldKey);
  Link(aPos, newKey);
}

// Puts aPos into the chain of aKey, which runs from the last position down.
void TNameIndex::Link(int aPos, const QString& aKey) {
  const auto it = FLast.find(aKey);
  if (it == FLast.end()) {
    FLast.insert(aKey, aPos);
    FPrev[size_t(aPos)] = -1;
    return;
  }
  if (*it < aPos) {
    FPrev[size_t(aPos)] = *it;
    *it = aPos;
    return;
  }
  int q = *it;
  while (FPrev[size_t(q)] > aPos)
    q = FPrev[size_t(q)];
  FPrev[size_t(aPos)] = FPrev[size_t(q)];
  FPrev[size_t(q)] = aPos;
}

void TNameIndex::Unlink(int aPos, const QString& aKey) {
  const auto it = FLast.find(aKey);
  if (it == FLast.end()) return;
  const int before = FPrev[size_t(aPos)];
  FPrev[size_t(aPos)] = -1;
  if (*it == aPos) {
    if (before < 0)
      FLast.erase(it);
    else
      *it = before;
    return;
  }
  for (int q = *it; q >= 0; q = FPrev[size_t(q)])
    if (FPrev[size_t(q)] == aPos) {
      FPrev[size_t(q)] = before;
      return;
    }
}

} // namespace od
