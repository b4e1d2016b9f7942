#include "TextFile.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

namespace {

// Windows-1252's characters for the bytes 0x80 to 0x9F; 0 marks the five unused bytes,
// which are read as the C1 control of the same number, as Windows does.
constexpr char16_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

int Cp1252Byte(char16_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return c;
  for (int i = 0; i < 32; ++i)
    if (kHigh[i] ? kHigh[i] == c : c == 0x80 + i) return 0x80 + i;
  return -1;
}

} // namespace

QString DecodeCp1252(QByteArrayView aBytes) {
  QString text(aBytes.size(), Qt::Uninitialized);
  QChar* out = text.data();
  for (const char b : aBytes) {
    const auto u = static_cast<unsigned char>(b);
    *out++ = QChar(u >= 0x80 && u < 0xA0 && kHigh[u - 0x80] ? kHigh[u - 0x80] : char16_t(u));
  }
  return text;
}

bool EncodeCp1252(QStringView aText, QByteArray& aOut) {
  aOut.resize(aText.size());
  char* out = aOut.data();
  for (const QChar c : aText) {
    const int b = Cp1252Byte(c.unicode());
    if (b < 0) return false;
    *out++ = char(b);
  }
  return true;
}

QString DecodeText(const QByteArray& aBytes, TTextEncoding* aEncoding) {
  TTextEncoding enc = TTextEncoding::Cp1252;
  QString text;
  if (aBytes.startsWith("\xEF\xBB\xBF")) {
    enc = TTextEncoding::Utf8Bom;
    text = QString::fromUtf8(aBytes.constData() + 3, aBytes.size() - 3);
  } else if (aBytes.startsWith("\xFF\xFE") || aBytes.startsWith("\xFE\xFF")) {
    const bool le = aBytes.startsWith("\xFF\xFE");
    enc = le ? TTextEncoding::Utf16LE : TTextEncoding::Utf16BE;
    QStringDecoder decoder(le ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
    text = decoder(QByteArrayView(aBytes).sliced(2));
  } else {
    text = DecodeCp1252(aBytes);
  }
  if (aEncoding) *aEncoding = enc;
  return text;
}

QByteArray EncodeText(const QString& aText, TTextEncoding aEncoding) {
  switch (aEncoding) {
  case TTextEncoding::Utf8Bom:
    return QByteArray("\xEF\xBB\xBF") + aText.toUtf8();
  case TTextEncoding::Utf16LE:
  case TTextEncoding::Utf16BE: {
    const bool le = aEncoding == TTextEncoding::Utf16LE;
    QStringEncoder encoder(le ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
    return QByteArray(le ? "\xFF\xFE" : "\xFE\xFF") + QByteArray(encoder(aText));
  }
  case TTextEncoding::Cp1252:
    break;
  }
  QByteArray out;
  out.reserve(aText.size());
  for (const QChar c : aText) {
    const int b = Cp1252Byte(c.unicode());
    out.append(b < 0 ? '?' : char(b));
  }
  return out;
}

QStringList SplitLines(const QString& aText) {
  QStringList lines;
  const qsizetype n = aText.size();
  qsizetype start = 0;
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = aText[i];
    if (c != u'\r' && c != u'\n') continue;
    lines.append(aText.mid(start, i - start));
    if (c == u'\r' && i + 1 < n && aText[i + 1] == u'\n') ++i;
    start = i + 1;
  }
  if (start < n) lines.append(aText.mid(start));
  return lines;
}

bool ReadTextLines(const QString& aPath, QStringList& aLines, TTextEncoding* aEncoding) {
  QFile file(aPath);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError) return false;
  aLines = SplitLines(DecodeText(bytes, aEncoding));
  return true;
}

bool WriteFileAtomic(const QString& aPath, const QByteArray& aData) {
  QSaveFile file(aPath);
  if (!file.open(QIODevice::WriteOnly)) return false;
  if (file.write(aData) != aData.size()) {
    file.cancelWriting();
    return false;
  }
  return file.commit();
}
