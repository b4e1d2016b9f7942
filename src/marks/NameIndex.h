#pragma once
// The name index of one collection of a mark project: from a name, ASCII letters folded, to the
// last position that carries it, so that a lookup by name costs the same however large the
// project grows. Items of one name are chained from the last to the first, so a rename that
// takes the last of them away finds the one before it at once.

#include <QHash>
#include <QString>
#include <vector>

namespace od {

class TNameIndex;

// Where an item stands in its project's name index; an item outside a project stands in none.
// The item reports its renames through it, which keeps the index current.
class TNameSlot {
public:
  TNameSlot() = default;
  TNameSlot(const TNameSlot&) = delete;
  TNameSlot& operator=(const TNameSlot&) = delete;

  void Renamed(const QString& aOld, const QString& aNew);

private:
  friend class TNameIndex;
  TNameIndex* FIndex = nullptr;
  int FPos = -1;
};

class TNameIndex {
public:
  TNameIndex() = default;
  TNameIndex(const TNameIndex&) = delete;
  TNameIndex& operator=(const TNameIndex&) = delete;

  // Forgets every name; the slots attached before must no longer report (their items are
  // gone or attached anew).
  void Clear();
  // The item at the next position, named aName; its slot reports its renames from now on.
  void Append(const QString& aName, TNameSlot& aSlot);
  // The last position whose name equals aName ignoring ASCII letter case, or -1.
  int Last(const QString& aName) const;
  int Count() const { return int(FPrev.size()); }

private:
  friend class TNameSlot;
  void Rename(int aPos, const QString& aOld, const QString& aNew);
  void Link(int aPos, const QString& aKey);
  void Unlink(int aPos, const QString& aKey);

  QHash<QString, int> FLast; // folded name -> last position with it
  std::vector<int> FPrev;    // position -> the position before it with the same name, or -1
};

} // namespace od
