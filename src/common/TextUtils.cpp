/*
 * Stateless helpers for separated fields, padded numbers, escapes, rating words and ASCII letter
 * case. GetToken asks TokenCount whether a field exists, and IsMediaFile walks the extension list
 * with both, comparing through SameTextAscii. ZeroPadTo takes its width from DigitCount.
 */
#include "TextUtils.h"

#include <algorithm>

namespace od {

const QString MediaExtensions = QStringLiteral(
    ".avi;.mpeg;.mpeg1;.mpeg2;.mpeg4;.mpg;.wmv;.mp4;.flv;.mkv;.m4v;.m1v;.3gp;.3gpp;.m2v;.mod;"
    ".mpa;.mpe;.mpv2;.mov;.m2t;.mts;.mp4v;.3ga;.669;.divx;.dv;.f4v;.flv;.m4p;.rmvb;.vob");

int TokenCount(const QString& aText, const QString& aSeparator) {
  if (aText.isEmpty()) return 0;
  // The separator is compared as one character: a longer one matches nothing.
  if (aSeparator.size() != 1) return 1;
  // A field after the last separator counts even when empty: "a;b;" has three.
  return 1 + int(aText.count(aSeparator.front()));
}

// Fields count from 1. In "a;;b;" field 1 is "a", field 2 NoneText, field 3 "b", field 4 empty and
// field 5 NoneText. A text without the separator comes back whole for any aField, even 0 or less.
QString GetToken(const QString& aText, int aField, const QString& aSeparator) {
  if (aSeparator.size() != 1 || !aText.contains(aSeparator.front())) return aText;
  if (aField <= 0) return QString();
  if (TokenCount(aText, aSeparator) < aField) return NoneText;
  const QChar sep = aSeparator.front();
  qsizetype start = 0;
  // The count checked above ensures that indexOf finds a separator each time; a miss would send
  // start back to 0.
  for (int k = 1; k < aField; ++k)
    start = aText.indexOf(sep, start) + 1;
  const qsizetype end = aText.indexOf(sep, start);
  if (end < 0) return aText.mid(start); // ends at the end of the text: kept even when empty
  if (end == start) return NoneText;    // an empty field closed by a separator
  return aText.mid(start, end - start);
}

// Zero and negative values give 1, and the result stops at 10.
int DigitCount(qint64 aValue) {
  int digits = 1;
  for (qint64 bound = 10; digits < 10 && aValue >= bound; bound *= 10)
    ++digits;
  return digits;
}

// The sign is not part of the width: -7 with three digits gives "-007". A longer number is never
// cut.
QString ZeroPad(qint64 aValue, int aDigits) {
  QString digits = QString::number(aValue < 0 ? -aValue : aValue);
  if (digits.size() < aDigits) digits.prepend(QString(aDigits - digits.size(), u'0'));
  return aValue < 0 ? u'-' + digits : digits;
}

// The limit sets the width: 7 with a limit of 120 gives "007".
QString ZeroPadTo(qint64 aValue, qint64 aLimit) {
  return ZeroPad(aValue, DigitCount(aLimit));
}

// Removes one delimiter at most, so "a//" becomes "a/". An empty text stays empty even when a
// delimiter is asked for.
QString TrailingDelimiter(const QString& aText, QChar aDelimiter, bool aInclude) {
  if (aText.isEmpty()) return aText;
  const bool ends = aText.back() == aDelimiter;
  if (aInclude && !ends) return aText + aDelimiter;
  if (!aInclude && ends) return aText.left(aText.size() - 1);
  return aText;
}

bool IsMediaFile(const QString& aFileName) {
  const QString name = aFileName.mid(aFileName.lastIndexOf(u'/') + 1);
  // Searched in the last path part only, so a dot in a folder name gives no extension. Without a
  // dot the extension is empty and matches no entry.
  const qsizetype dot = name.lastIndexOf(u'.');
  const QString ext = dot < 0 ? QString() : name.mid(dot);
  const QString sep = QStringLiteral(";");
  const int count = TokenCount(MediaExtensions, sep);
  for (int i = 1; i <= count; ++i)
    if (SameTextAscii(ext, GetToken(MediaExtensions, i, sep))) return true;
  return false;
}

QString EscapeControls(const QString& aText) {
  const auto isControl = [](char16_t c) { return c < 0x20 || (c >= 0x7f && c <= 0x9f); };
  // A text without controls is returned as it is, with no new string built.
  if (std::none_of(aText.cbegin(), aText.cend(), [&](QChar c) { return isControl(c.unicode()); }))
    return aText;
  QString out;
  out.reserve(aText.size() + 16);
  for (const QChar ch : aText) {
    const char16_t c = ch.unicode();
    if (!isControl(c)) {
      out += ch;
      continue;
    }
    switch (c) {
    case u'\t':
      out += QLatin1String("\\t");
      break;
    case u'\n':
      out += QLatin1String("\\n");
      break;
    case u'\r':
      out += QLatin1String("\\r");
      break;
    case u'\b':
      out += QLatin1String("\\b");
      break;
    case u'\f':
      out += QLatin1String("\\f");
      break;
    default:
      out += QStringLiteral("\\u%1").arg(uint(c), 4, 16, QLatin1Char('0'));
    }
  }
  return out;
}

// Each band includes its upper bound: 20 is still "Ruim", 21 is "Bom". Outside 0 to 100 the word
// is empty.
QString RatingWord(int aRating) {
  if (aRating < 0 || aRating > 100) return QString();
  if (aRating == 0) return QStringLiteral("Péssimo");
  if (aRating <= 20) return QStringLiteral("Ruim");
  if (aRating <= 40) return QStringLiteral("Bom");
  if (aRating <= 60) return QStringLiteral("Muito bom");
  if (aRating <= 80) return QStringLiteral("Ótimo");
  return QStringLiteral("Excelente");
}

QString AsciiUpper(const QString& aText) {
  QString result = aText;
  for (QChar& c : result)
    if (c >= u'a' && c <= u'z') c = QChar(c.unicode() - 32);
  return result;
}

bool SameTextAscii(const QString& a, const QString& b) {
  if (a.size() != b.size()) return false;
  for (qsizetype i = 0; i < a.size(); ++i) {
    char16_t x = a[i].unicode(), y = b[i].unicode();
    if (x >= u'a' && x <= u'z') x -= 32;
    if (y >= u'a' && y <= u'z') y -= 32;
    if (x != y) return false;
  }
  return true;
}

} // namespace od
