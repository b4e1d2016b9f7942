#pragma once
// Text as the lesson search compares it: accents and letter case gone, so that "exercicio"
// finds "Exercício" and "EXERCÍCIO", "c" finds "ç".
//
// Each character is folded on its own: its compatibility decomposition (NFKD: "é" is "e" and
// an acute accent, "ﬁ" is "fi", "²" is "2", a full-width "Ａ" is "A") without the combining
// marks (Unicode's non-spacing and enclosing marks), each letter then case-folded, "ß" and "ẞ"
// as "ss". A character whose decomposition would give more than MaxFoldedUnits code units
// takes its canonical one instead (NFD), and failing that itself case-folded, so no text grows
// more than four times when folded. Letters that no decomposition takes apart stay as they
// are ("ø", "ł", "æ"). Control characters, line and paragraph separators and every kind of
// space become a plain space, so that they part words; format characters (a soft hyphen, a
// zero-width space, bidirectional controls, a byte-order mark) are dropped, so that they part
// nothing. A UTF-16 surrogate without its pair stays as it is.
//
// Safe on any thread.

#include <QString>
#include <QStringList>
#include <QStringView>
#include <string>
#include <vector>

namespace od {

// The most code units one character folds into.
inline constexpr int MaxFoldedUnits = 4;

// Where the folded text stops running in step with its original: one character whose folded
// form is not as long as itself (two units for one, a dropped mark, a decomposed pair taken
// together). Offsets are UTF-16 code units.
struct TFoldShift {
  qint32 FFolded;      // where its folded form starts, in the folded text
  qint32 FFoldedLen;   // its folded length, 0 for a dropped character
  qint32 FOriginal;    // where it starts in the original
  qint32 FOriginalLen; // its original length, 2 for a surrogate pair
};

// Appends aText folded to aOut. When aShifts is given, every character that folds to another
// length than its own is recorded there: FFolded as a position in aOut, FOriginal as
// aOriginalBase plus its offset in aText.
void AppendFolded(QStringView aText, std::u16string& aOut,
                  std::vector<TFoldShift>* aShifts = nullptr, qint32 aOriginalBase = 0);
QString FoldForSearch(QStringView aText);

// From positions in a folded text to positions in its original, through the shifts recorded
// while folding it (those of one stretch of it, in order). aFoldedBase is where the stretch
// starts in the folded text: original offsets count from there.
class TFoldMap {
public:
  TFoldMap(const TFoldShift* aBegin, const TFoldShift* aEnd, qint32 aFoldedBase)
      : FBegin(aBegin), FEnd(aEnd), FBase(aFoldedBase) {}
  // The original position of the folded position aFolded (counted in the whole folded text)
  // taken as the start of a match: inside a character's folded form, the character's start.
  qint32 StartOf(qint32 aFolded) const;
  // The same taken as the end of a match: inside a character's folded form, its end; a
  // dropped character just before it is taken in.
  qint32 EndOf(qint32 aFolded) const;
  // The other way: the folded position of the original position aOriginal (the start of a
  // character's folded form), counted in the whole folded text.
  qint32 FoldedOf(qint32 aOriginal) const;

private:
  const TFoldShift* FBegin;
  const TFoldShift* FEnd;
  qint32 FBase;
};

// The most words of a query that count; words after them are left out.
inline constexpr int MaxSearchWords = 32;

// The words of a query, folded: parted by spaces (any character that folds to a space), each
// once, in the order first given, at most MaxSearchWords of them. None for a query of spaces.
QStringList SearchWords(QStringView aQuery);

} // namespace od
