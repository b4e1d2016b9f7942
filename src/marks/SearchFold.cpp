#include "SearchFold.h"

#include <QChar>
#include <algorithm>
#include <array>
#include <memory>

namespace od {

namespace {

// The folded form of one character: up to MaxFoldedUnits code units.
struct TFolded {
  std::array<char16_t, MaxFoldedUnits> FUnits{};
  quint8 FCount = 0;
};

bool IsDropped(QChar::Category aCategory) {
  return aCategory == QChar::Mark_NonSpacing || aCategory == QChar::Mark_Enclosing ||
         aCategory == QChar::Other_Format;
}

bool IsSpace(char32_t aChar) {
  const QChar::Category category = QChar::category(aChar);
  return category == QChar::Other_Control || category == QChar::Separator_Space ||
         category == QChar::Separator_Line || category == QChar::Separator_Paragraph ||
         QChar::isSpace(aChar);
}

// aDecomposed without its marks, case-folded; false when that is longer than the limit.
bool FoldDecomposed(const QString& aDecomposed, TFolded& aOut) {
  aOut = {};
  const auto put = [&](char16_t aUnit) {
    if (aOut.FCount == MaxFoldedUnits) return false;
    aOut.FUnits[aOut.FCount++] = aUnit;
    return true;
  };
  for (qsizetype i = 0; i < aDecomposed.size(); ++i) {
    char32_t c = aDecomposed[i].unicode();
    if (QChar::isHighSurrogate(c) && i + 1 < aDecomposed.size() &&
        aDecomposed[i + 1].isLowSurrogate()) {
      c = QChar::surrogateToUcs4(aDecomposed[i], aDecomposed[i + 1]);
      ++i;
    }
    if (IsDropped(QChar::category(c))) continue;
    if (IsSpace(c)) {
      if (!put(u' ')) return false;
      continue;
    }
    // Unicode's full case folding takes the sharp s apart; Qt folds one character to one.
    if (c == U'ß' || c == U'ẞ') {
      if (!put(u's') || !put(u's')) return false;
      continue;
    }
    const char32_t folded = QChar::toCaseFolded(c);
    if (QChar::requiresSurrogates(folded)) {
      if (!put(QChar::highSurrogate(folded)) || !put(QChar::lowSurrogate(folded))) return false;
    } else if (!put(char16_t(folded))) {
      return false;
    }
  }
  return true;
}

// The folded form of a character that is no space and not dropped.
TFolded FoldOne(char32_t aChar) {
  TFolded out;
  const QString text = QString::fromUcs4(&aChar, 1);
  if (FoldDecomposed(text.normalized(QString::NormalizationForm_KD), out)) return out;
  if (FoldDecomposed(text.normalized(QString::NormalizationForm_D), out)) return out;
  FoldDecomposed(text, out);
  return out;
}

// Every character of the Basic Multilingual Plane folded, made once (a few milliseconds) by the
// first thread that folds anything.
class TFoldTable {
public:
  TFoldTable() : FTable(std::make_unique<TFolded[]>(0x10000)) {
    for (char32_t c = 0; c < 0x10000; ++c) {
      TFolded& entry = FTable[c];
      if (QChar::isSurrogate(c)) {
        entry.FUnits[0] = char16_t(c); // the pair is folded whole; a lone one stays
        entry.FCount = 1;
      } else if (IsSpace(c)) {
        entry.FUnits[0] = u' ';
        entry.FCount = 1;
      } else if (!IsDropped(QChar::category(c))) {
        entry = FoldOne(c);
      }
    }
  }
  const TFolded& operator[](char16_t aUnit) const { return FTable[aUnit]; }

private:
  std::unique_ptr<TFolded[]> FTable;
};

const TFoldTable& FoldTable() {
  static const TFoldTable table;
  return table;
}

// A character outside the Basic Multilingual Plane, folded; most have nothing to fold.
TFolded FoldSupplementary(char32_t aChar) {
  const QChar::Category category = QChar::category(aChar);
  if (IsDropped(category)) return {};
  TFolded out;
  if (QChar::decompositionTag(aChar) == QChar::NoDecomposition &&
      QChar::toCaseFolded(aChar) == aChar) {
    out.FUnits[0] = QChar::highSurrogate(aChar);
    out.FUnits[1] = QChar::lowSurrogate(aChar);
    out.FCount = 2;
    return out;
  }
  if (IsSpace(aChar)) {
    out.FUnits[0] = u' ';
    out.FCount = 1;
    return out;
  }
  return FoldOne(aChar);
}

} // namespace

void AppendFolded(QStringView aText, std::u16string& aOut, std::vector<TFoldShift>* aShifts,
                  qint32 aOriginalBase) {
  const TFoldTable& table = FoldTable();
  const char16_t* text = aText.utf16();
  const qsizetype n = aText.size();
  aOut.reserve(aOut.size() + size_t(n));
  for (qsizetype i = 0; i < n;) {
    const char16_t unit = text[i];
    if (unit < 0x80) {
      // Most of what a lesson holds: no table needed.
      aOut.push_back(unit >= u'A' && unit <= u'Z'  ? char16_t(unit + 32)
                     : unit < 0x20 || unit == 0x7f ? u' '
                                                   : unit);
      ++i;
      continue;
    }
    TFolded supplementary;
    const TFolded* folded = &table[unit];
    qint32 length = 1;
    if (QChar::isHighSurrogate(unit) && i + 1 < n && QChar::isLowSurrogate(text[i + 1])) {
      supplementary = FoldSupplementary(QChar::surrogateToUcs4(unit, text[i + 1]));
      folded = &supplementary;
      length = 2;
    }
    if (aShifts && folded->FCount != length)
      aShifts->push_back({qint32(aOut.size()), folded->FCount, aOriginalBase + qint32(i), length});
    aOut.append(folded->FUnits.data(), folded->FCount);
    i += length;
  }
}

QString FoldForSearch(QStringView aText) {
  std::u16string folded;
  AppendFolded(aText, folded);
  return QString::fromUtf16(folded.data(), qsizetype(folded.size()));
}

qint32 TFoldMap::StartOf(qint32 aFolded) const {
  // The last character that starts at or before aFolded: one dropped there lies before the
  // match, one folded into several units there holds its start.
  const TFoldShift* after =
      std::partition_point(FBegin, FEnd, [&](const TFoldShift& s) { return s.FFolded <= aFolded; });
  if (after == FBegin) return aFolded - FBase;
  const TFoldShift& s = *(after - 1);
  if (aFolded < s.FFolded + s.FFoldedLen) return s.FOriginal;
  return s.FOriginal + s.FOriginalLen + (aFolded - s.FFolded - s.FFoldedLen);
}

qint32 TFoldMap::EndOf(qint32 aFolded) const {
  // The last character that starts before aFolded, or is dropped right at it (a mark on the
  // match's last letter belongs to the match).
  const TFoldShift* after = std::partition_point(FBegin, FEnd, [&](const TFoldShift& s) {
    return s.FFolded < aFolded || (s.FFolded == aFolded && s.FFoldedLen == 0);
  });
  if (after == FBegin) return aFolded - FBase;
  const TFoldShift& s = *(after - 1);
  return s.FOriginal + s.FOriginalLen + std::max<qint32>(0, aFolded - s.FFolded - s.FFoldedLen);
}

qint32 TFoldMap::FoldedOf(qint32 aOriginal) const {
  const TFoldShift* after = std::partition_point(
      FBegin, FEnd, [&](const TFoldShift& s) { return s.FOriginal <= aOriginal; });
  if (after == FBegin) return aOriginal + FBase;
  const TFoldShift& s = *(after - 1);
  if (aOriginal < s.FOriginal + s.FOriginalLen) return s.FFolded;
  return s.FFolded + s.FFoldedLen + (aOriginal - s.FOriginal - s.FOriginalLen);
}

QStringList SearchWords(QStringView aQuery) {
  QStringList words;
  const QString folded = FoldForSearch(aQuery);
  for (const QStringView word : QStringView(folded).split(u' ', Qt::SkipEmptyParts)) {
    if (words.size() == MaxSearchWords) break;
    if (!words.contains(word)) words.append(word.toString());
  }
  return words;
}

} // namespace od
