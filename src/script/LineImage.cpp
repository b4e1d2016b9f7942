#include "LineImage.h"

#include <algorithm>

namespace od {

// FChunk is null once the line or the whole image is gone, so an anchor may outlive both.
TLineAnchor::~TLineAnchor() {
  if (FChunk) FChunk->FImage->Detach(*this);
}

TLineImage::TLineImage() {
  Clear();
}

TLineImage::~TLineImage() {
  DetachAll();
}

// Anchors that outlive the image, or its lines, no longer point into it.
void TLineImage::DetachAll() {
  for (auto& chunk : FChunks)
    for (TLineRec& rec : chunk->FLines)
      if (rec.FAnchor) {
        rec.FAnchor->FChunk = nullptr;
        rec.FAnchor->FIndex = -1;
      }
}

// Leaves one empty chunk, which Locate relies on: it indexes the last chunk even when the image
// has no lines. The anchors are let go first, while their lines still lead to them.
void TLineImage::Clear() {
  DetachAll();
  FChunks.clear();
  FChunks.push_back(std::make_unique<TLineChunk>(this));
  FCount = 0;
  Rebuild();
}

void TLineImage::Detach(TLineAnchor& aAnchor) {
  if (aAnchor.FChunk) aAnchor.FChunk->FLines[aAnchor.FIndex].FAnchor = nullptr;
  aAnchor.FChunk = nullptr;
  aAnchor.FIndex = -1;
}

// FTree[i] holds the total of the i & -i chunks that end with the i-th. For aChunks = 6 the sum is
// FTree[6] (chunks 4 and 5) plus FTree[4] (chunks 0 to 3).
int TLineImage::Prefix(int aChunks) const {
  int sum = 0;
  for (int i = aChunks; i > 0; i -= i & -i)
    sum += FTree[i];
  return sum;
}

// Climbs through the tree nodes that cover the chunk: for chunk 2 of 8, nodes 3, 4 and 8. FCount
// is left to the caller.
void TLineImage::AddSize(int aChunk, int aDelta) {
  const int n = int(FChunks.size());
  for (int i = aChunk + 1; i <= n; i += i & -i)
    FTree[i] += aDelta;
}

void TLineImage::Rebuild() {
  const int n = int(FChunks.size());
  FTree.assign(n + 1, 0);
  for (int i = 0; i < n; ++i) {
    FChunks[i]->FOrder = i;
    FTree[i + 1] += int(FChunks[i]->FLines.size());
    // A node's children have lower numbers, so its sum is complete when the loop reaches it and
    // can be handed to its parent. One pass builds the tree.
    const int parent = (i + 1) + ((i + 1) & -(i + 1));
    if (parent <= n) FTree[parent] += FTree[i + 1];
  }
}

void TLineImage::Locate(int aPos, int& aChunk, int& aIndex) const {
  const int n = int(FChunks.size());
  // The end is answered apart, because the search below would step over all the chunks and give an
  // index one past the last.
  if (aPos >= FCount) {
    aChunk = n - 1;
    aIndex = int(FChunks[aChunk]->FLines.size());
    return;
  }
  // Largest number of whole chunks whose lines all lie before aPos.
  int idx = 0, rest = aPos;
  int step = 1;
  while (step * 2 <= n)
    step *= 2;
  // With sizes 3, 4 and 5 and aPos 8, step 2 takes two chunks (7 lines) and step 1 does not fit,
  // giving chunk 2, index 1. The test is <= so that aPos 7 gives the first line of chunk 2, not
  // the end of chunk 1.
  for (; step > 0; step /= 2)
    if (idx + step <= n && FTree[idx + step] <= rest) {
      idx += step;
      rest -= FTree[idx];
    }
  aChunk = idx;
  aIndex = rest;
}

// Sets the chunk as well as the index, so it also serves lines just moved to another chunk.
void TLineImage::Renumber(TLineChunk& aChunk, int aFrom) {
  auto& lines = aChunk.FLines;
  for (int i = aFrom; i < int(lines.size()); ++i)
    if (lines[i].FAnchor) {
      lines[i].FAnchor->FChunk = &aChunk;
      lines[i].FAnchor->FIndex = i;
    }
}

void TLineImage::SplitChunk(int aChunk, int aIndex) {
  TLineChunk& old = *FChunks[aChunk];
  auto fresh = std::make_unique<TLineChunk>(this);
  // Lines mostly go in near the end (a file being read, a project being written): splitting
  // where they go in leaves the chunk before full, where halves would leave every chunk half
  // empty. Elsewhere the chunk is halved.
  const int size = int(old.FLines.size());
  const int at = aIndex >= size - size / 8 ? aIndex : size / 2;
  const auto half = old.FLines.begin() + at;
  // A chunk fills up to its most lines in any case: it gets their room at once, rather than in
  // the ten steps of a growing vector.
  fresh->FLines.reserve(ChunkMax);
  fresh->FLines.assign(std::make_move_iterator(half), std::make_move_iterator(old.FLines.end()));
  old.FLines.erase(half, old.FLines.end());
  Renumber(*fresh, 0);
  const int moved = int(fresh->FLines.size());
  if (aChunk + 1 < int(FChunks.size())) {
    FChunks.insert(FChunks.begin() + aChunk + 1, std::move(fresh));
    Rebuild();
    return;
  }
  // A new last chunk, as a file being read or a project being written makes them one after
  // the other: the tree gains one node, rather than being made anew for every chunk.
  AddSize(aChunk, -moved);
  fresh->FOrder = int(FChunks.size());
  FChunks.push_back(std::move(fresh));
  const int node = int(FChunks.size()); // it covers the chunks (node - lowbit, node]
  FTree.push_back(Prefix(node - 1) - Prefix(node - (node & -node)) + moved);
}

bool TLineImage::Insert(int aPos, const QString& aText, TLineAnchor* aAnchor) {
  if (aPos < 0 || aPos > FCount) return false;
  int c, i;
  Locate(aPos, c, i);
  if (int(FChunks[c]->FLines.size()) >= ChunkMax) {
    SplitChunk(c, i);
    // The split may have put aPos in the new chunk, so the first answer no longer holds.
    Locate(aPos, c, i);
  }
  TLineChunk& chunk = *FChunks[c];
  // An anchor is on one line at most. Its old line, perhaps in another image, keeps its text but
  // loses the reference.
  if (aAnchor && aAnchor->FChunk) aAnchor->FChunk->FImage->Detach(*aAnchor);
  chunk.FLines.insert(chunk.FLines.begin() + i, TLineRec{aText, aAnchor});
  // Starting at i, this also attaches aAnchor to the new line.
  Renumber(chunk, i);
  ++FCount;
  AddSize(c, 1);
  return true;
}

bool TLineImage::Delete(int aPos) {
  if (aPos < 0 || aPos >= FCount) return false;
  int c, i;
  Locate(aPos, c, i);
  TLineChunk& chunk = *FChunks[c];
  if (TLineAnchor* anchor = chunk.FLines[i].FAnchor) {
    anchor->FChunk = nullptr;
    anchor->FIndex = -1;
  }
  chunk.FLines.erase(chunk.FLines.begin() + i);
  Renumber(chunk, i);
  --FCount;
  // Rebuild counts the sizes afresh, so AddSize is needed only when the chunk stays.
  if (chunk.FLines.empty() && FChunks.size() > 1) {
    FChunks.erase(FChunks.begin() + c);
    Rebuild();
  } else {
    AddSize(c, -1);
  }
  return true;
}

int TLineImage::DeleteRange(int aPos, int aCount) {
  if (aPos < 0 || aPos >= FCount || aCount <= 0) return 0;
  aCount = std::min(aCount, FCount - aPos);
  int c, i;
  Locate(aPos, c, i);
  int left = aCount;
  bool emptied = false;
  while (left > 0) {
    TLineChunk& chunk = *FChunks[size_t(c)];
    auto& lines = chunk.FLines;
    // With three chunks of 4 lines, aPos 2 and aCount 7 take 2, 4 and 1 lines. Emptied chunks stay
    // until the loop ends, since removing one here would shift the index c.
    const int take = std::min(left, int(lines.size()) - i);
    for (int k = i; k < i + take; ++k)
      if (TLineAnchor* anchor = lines[size_t(k)].FAnchor) {
        anchor->FChunk = nullptr;
        anchor->FIndex = -1;
      }
    lines.erase(lines.begin() + i, lines.begin() + i + take);
    Renumber(chunk, i);
    AddSize(c, -take);
    emptied = emptied || lines.empty();
    left -= take;
    ++c;
    i = 0;
  }
  FCount -= aCount;
  if (emptied) {
    // Empty chunks go, but one chunk always stays.
    std::erase_if(FChunks, [](const auto& chunk) { return chunk->FLines.empty(); });
    if (FChunks.empty()) FChunks.push_back(std::make_unique<TLineChunk>(this));
    Rebuild();
  }
  return aCount;
}

QString TLineImage::Strings(int aPos) const {
  if (aPos < 0 || aPos >= FCount) return QString();
  int c, i;
  Locate(aPos, c, i);
  return FChunks[c]->FLines[i].FText;
}

bool TLineImage::SetStrings(int aPos, const QString& aText) {
  if (aPos < 0 || aPos >= FCount) return false;
  int c, i;
  Locate(aPos, c, i);
  FChunks[c]->FLines[i].FText = aText;
  return true;
}

const void* TLineImage::Objects(int aPos) const {
  if (aPos < 0 || aPos >= FCount) return nullptr;
  int c, i;
  Locate(aPos, c, i);
  const TLineAnchor* anchor = FChunks[c]->FLines[i].FAnchor;
  return anchor ? anchor->FObject : nullptr;
}

int TLineImage::PositionOf(const TLineAnchor& aAnchor) const {
  if (!aAnchor.FChunk || aAnchor.FChunk->FImage != this) return -1;
  // Index 5 in the third chunk, after chunks of 10 and 20 lines, is position 35.
  return Prefix(aAnchor.FChunk->FOrder) + aAnchor.FIndex;
}

void TLineImage::CopyRange(int aFrom, int aCount, QStringList& aOut) const {
  aOut.reserve(aOut.size() + std::clamp(aCount, 0, FCount));
  VisitRange(aFrom, aCount, [&aOut](const QString& aText) { aOut.append(aText); });
}

QStringList TLineImage::ToStringList() const {
  QStringList out;
  CopyRange(0, FCount, out);
  return out;
}

} // namespace od
