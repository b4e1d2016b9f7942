#pragma once
// The line image: one list of text lines in which a line may carry a reference to the element
// anchored on it. An element's position is the index of its anchor line, found in O(log n)
// however many lines are inserted or deleted before it.
//
// Lines live in chunks of at most ChunkMax lines. A Fenwick tree over the chunk sizes gives a
// chunk's first index; every anchor knows its chunk and its index inside it, which insertions
// and deletions inside that chunk keep current.

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace od {

class TLineImage;
struct TLineChunk;

// The link between an element and its line. Owned by the element; while it is attached, the
// line carries the element's reference. Destroying an anchor leaves its line without one.
class TLineAnchor {
public:
  explicit TLineAnchor(const void* aObject) : FObject(aObject) {}
  ~TLineAnchor();
  TLineAnchor(const TLineAnchor&) = delete;
  TLineAnchor& operator=(const TLineAnchor&) = delete;

  bool IsAttached() const { return FChunk != nullptr; }
  const void* Object() const { return FObject; }

private:
  friend class TLineImage;
  const void* FObject;
  TLineChunk* FChunk = nullptr; // null: on no line; its image is the chunk's
  int FIndex = -1;              // index inside FChunk
};

struct TLineRec {
  QString FText;
  TLineAnchor* FAnchor = nullptr;
};

struct TLineChunk {
  explicit TLineChunk(TLineImage* aImage) : FImage(aImage) {}
  std::vector<TLineRec> FLines;
  TLineImage* FImage; // the image the chunk belongs to
  int FOrder = 0;     // index of this chunk in the image
};

class TLineImage {
public:
  static constexpr int ChunkMax = 512;

  TLineImage();
  ~TLineImage();
  TLineImage(const TLineImage&) = delete;
  TLineImage& operator=(const TLineImage&) = delete;

  int Count() const { return FCount; }
  // Inserts before the line now at aPos (aPos == Count() appends) and attaches aAnchor, when
  // given, to the new line. False when aPos is out of range.
  bool Insert(int aPos, const QString& aText, TLineAnchor* aAnchor = nullptr);
  void Append(const QString& aText, TLineAnchor* aAnchor = nullptr) {
    Insert(FCount, aText, aAnchor);
  }
  // Deletes the line; its anchor, if any, is then on no line. False when out of range.
  bool Delete(int aPos);
  // Deletes aCount lines from aPos at once, as many Deletes at aPos would (clipped to the
  // image). Returns the number deleted.
  int DeleteRange(int aPos, int aCount);
  void Clear();

  QString Strings(int aPos) const;
  bool SetStrings(int aPos, const QString& aText);
  // The element referenced by the line, or null.
  const void* Objects(int aPos) const;
  // Index of the anchor's line, or -1 when it is on no line of this image.
  int PositionOf(const TLineAnchor& aAnchor) const;

  // Appends aCount lines from aFrom to aOut (clipped to the image).
  void CopyRange(int aFrom, int aCount, QStringList& aOut) const;
  // Hands the text of aCount lines from aFrom (clipped to the image) to aVisit, in order.
  template <typename Visit> void VisitRange(int aFrom, int aCount, Visit aVisit) const;
  QStringList ToStringList() const;

private:
  friend class TLineAnchor;
  void Detach(TLineAnchor& aAnchor);
  void DetachAll();
  // The chunk holding line aPos and the index inside it; aPos == Count() gives the end of the
  // last chunk.
  void Locate(int aPos, int& aChunk, int& aIndex) const;
  int Prefix(int aChunks) const; // number of lines in the first aChunks chunks
  void AddSize(int aChunk, int aDelta);
  void Rebuild(); // chunk orders and the Fenwick tree, after chunks were added or removed
  void Renumber(TLineChunk& aChunk, int aFrom);
  // Makes room in a full chunk for an insertion at aIndex inside it.
  void SplitChunk(int aChunk, int aIndex);

  std::vector<std::unique_ptr<TLineChunk>> FChunks;
  std::vector<int> FTree; // Fenwick tree over chunk sizes, 1-based
  int FCount = 0;
};

template <typename Visit> void TLineImage::VisitRange(int aFrom, int aCount, Visit aVisit) const {
  if (aFrom < 0) {
    aCount += aFrom;
    aFrom = 0;
  }
  if (aFrom + aCount > FCount) aCount = FCount - aFrom;
  if (aCount <= 0) return;
  int c, i;
  Locate(aFrom, c, i);
  while (aCount > 0) {
    const auto& lines = FChunks[c]->FLines;
    for (; i < int(lines.size()) && aCount > 0; ++i, --aCount)
      aVisit(lines[i].FText);
    ++c;
    i = 0;
  }
}

} // namespace od
