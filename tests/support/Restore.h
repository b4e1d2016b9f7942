#pragma once
// A test that replaces a global of the program (the error log's file name, its clock) holds a
// TRestore for it: however the test ends, the global is put back as it was.

#include <utility>

namespace od {

template <class T> class TRestore {
public:
  explicit TRestore(T& aGlobal) : FGlobal(aGlobal), FSaved(aGlobal) {}
  // Saves the global, then sets it to aValue.
  TRestore(T& aGlobal, T aValue) : TRestore(aGlobal) { FGlobal = std::move(aValue); }
  ~TRestore() { FGlobal = std::move(FSaved); }
  TRestore(const TRestore&) = delete;
  TRestore& operator=(const TRestore&) = delete;

private:
  T& FGlobal;
  T FSaved;
};

} // namespace od
