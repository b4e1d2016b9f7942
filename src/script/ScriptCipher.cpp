/*
 * Turns text into hexadecimal digits and back with a chained cipher: each character is shifted by
 * the byte put out before it, then combined by XOR with the next key character. A random starting
 * byte leads the output, and deciphering reads it first to undo the chain. Both directions take
 * the base key the process holds at that moment, so a text comes back only under the key it was
 * enciphered with.
 */
#include "ScriptCipher.h"

#include <QRandomGenerator>

namespace od {

namespace {

QString& BaseKey() {
  static QString key = QStringLiteral("QuartoPinoVerdeX");
  return key;
}

int HexValue(QStringView aDigits) {
  if (aDigits.isEmpty()) return -1;
  int value = 0;
  for (QChar ch : aDigits) {
    const char16_t c = ch.unicode();
    int d;
    if (c >= u'0' && c <= u'9')
      d = c - u'0';
    else if (c >= u'A' && c <= u'F')
      d = c - u'A' + 10;
    else if (c >= u'a' && c <= u'f')
      d = c - u'a' + 10;
    else
      return -1;
    value = value * 16 + d;
  }
  return value;
}

QString Hex2(int aValue) {
  return QString::number(aValue, 16).toUpper().rightJustified(2, u'0');
}

} // namespace

QString CipherBaseKey() {
  return BaseKey();
}

bool SetCipherBaseKey(const QString& aKey) {
  if (aKey.size() != 16) return false;
  for (QChar c : aKey)
    if (c.unicode() > 255) return false;
  BaseKey() = aKey;
  return true;
}

QString ScriptCipher(const QString& aMode, const QString& aText, const QString& aAddKey,
                     bool* aOk) {
  if (aOk) *aOk = true;
  const bool encipher = aMode.compare(QStringLiteral("C"), Qt::CaseInsensitive) == 0;
  const bool decipher = aMode.compare(QStringLiteral("D"), Qt::CaseInsensitive) == 0;
  if ((!encipher && !decipher) || aText.isEmpty()) return QString();

  const QString key = BaseKey() + aAddKey;
  const int length = int(key.size());
  int j = 0;
  // The key character for the next text character: K[1] .. K[L], then K[1] again.
  auto next = [&]() {
    // j counts from 1, and the base key always has 16 characters, so the key is never empty and j
    // - 1 stays inside it.
    j = j < length ? j + 1 : 1;
    return int(key[j - 1].unicode() & 0xFF);
  };

  QString out;
  if (encipher) {
    // One generator for the whole program, seeded once.
    int p = int(QRandomGenerator::global()->bounded(256));
    out.reserve(2 + 2 * aText.size());
    out += Hex2(p);
    for (QChar c : aText) {
      // The remainder is at most 254 and the key byte at most 255, so v fits two digits. With p =
      // 200, code 65 gives 265 % 255 = 10 before the XOR.
      const int v = ((c.unicode() + p) % 255) ^ next();
      out += Hex2(v);
      p = v;
    }
    return out;
  }

  auto fail = [aOk]() {
    if (aOk) *aOk = false;
    return QString();
  };
  int p = HexValue(QStringView(aText).left(2));
  if (p < 0) return fail();
  const qsizetype n = aText.size();
  // The pair at the third character is always taken, even when it has one digit or none.
  for (qsizetype i = 2; i == 2 || i + 1 < n; i += 2) {
    if (i >= n) return fail();
    const int b = HexValue(QStringView(aText).sliced(i, qMin<qsizetype>(2, n - i)));
    if (b < 0) return fail();
    const int d = next() ^ b;
    // Undoes the shift: with p = 200 and d = 10, 10 + 255 - 200 gives 65 back.
    out += QChar(char16_t(p < d ? d - p : d + 255 - p));
    p = b;
  }
  return out;
}

} // namespace od
