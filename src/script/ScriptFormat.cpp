/*
 * Takes the lines of a script apart and puts them together: it tells what a line opens, cuts out
 * tag names and typed values, turns values into text and back, and writes finished lines. A value
 * line passes through SplitValueLine, KeyTypeOf and ValueOf on the way in; ValueText and
 * KeyTypeLetter give the pieces for the way out. The cutting functions return views into the
 * caller's line, which must outlive them. TScriptOut gathers the output either as a list of
 * strings or as bytes, which begin as Windows-1252 and turn to UTF-8 when a character demands it.
 */
#include "ScriptFormat.h"

#include "common/TextFile.h"

#include <QLocale>
#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

namespace od {

namespace {

struct TPattern {
  QLatin1StringView FText;
  TObjType FKind;
};

// Higher in the list wins when a line holds several.
constexpr TPattern kPatterns[] = {
    {QLatin1StringView("<Point"), oPoint},     {QLatin1StringView("<--H "), oHeaderPoint},
    {QLatin1StringView("<--K "), oKeyPoint},   {QLatin1StringView("<Key"), oKey},
    {QLatin1StringView("<Comment"), oComment}, {QLatin1StringView("<Mult"), oMult},
    {QLatin1StringView("<Header"), oHeader},   {QLatin1StringView("<Section"), oSection},
};

int HexDigit(QChar aChar) {
  const char16_t c = aChar.unicode();
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  return -1;
}

} // namespace

// Matches prefixes only, so what follows the pattern is not looked at. A closing tag such as
// "</Key>" gives oNone, because a "/" follows its "<".
TObjType LineKind(QStringView aLine) {
  // Every pattern starts with "<": the patterns the line contains are those that start at one
  // of its "<", so the line is read once, and at each "<" the patterns are compared there.
  int best = int(std::size(kPatterns));
  for (qsizetype at = IndexOf(aLine, u'<'); at >= 0 && best > 0;
       at = IndexOf(aLine, u'<', at + 1)) {
    const QStringView rest = aLine.sliced(at);
    // Only patterns above the best one so far are tried, so a later "<" can raise the result but
    // never lower it. In "<Key=a><Point" the first "<" gives index 3, the second is compared with
    // 0 to 2 and gives 0, and the search ends there.
    for (int p = 0; p < best; ++p)
      if (rest.size() > 1 && rest[1] == QLatin1Char(kPatterns[p].FText[1]) &&
          rest.startsWith(kPatterns[p].FText)) {
        best = p;
        break;
      }
  }
  return best < int(std::size(kPatterns)) ? kPatterns[best].FKind : oNone;
}

// Takes what lies between the first "=" and the second, or the end of the line, and drops its last
// character, which is the ">" of a plain tag: "<Key=abc>" gives "abc". Without any "=" the whole
// line is the field.
QStringView TagNameIn(QStringView aLine) {
  const qsizetype eq = IndexOf(aLine, u'=');
  QStringView field = aLine;
  if (eq >= 0) {
    const qsizetype next = IndexOf(aLine, u'=', eq + 1);
    field = next < 0 ? aLine.sliced(eq + 1) : aLine.sliced(eq + 1, next - eq - 1);
  }
  // An empty field, as in a line ending with its only "=", has no character to drop.
  return field.isEmpty() ? field : field.chopped(1);
}

// Looks only where a "<" stands, so aPattern must begin with one to be found.
bool HoldsTag(QStringView aLine, QLatin1StringView aPattern) {
  for (qsizetype at = IndexOf(aLine, u'<'); at >= 0; at = IndexOf(aLine, u'<', at + 1))
    if (aLine.sliced(at).startsWith(aPattern)) return true;
  return false;
}

QString TagName(QStringView aLine) {
  return TagNameIn(aLine).toString();
}

QString Joined(std::initializer_list<QStringView> aParts) {
  qsizetype size = 0;
  for (const QStringView part : aParts)
    size += part.size();
  // The sizes are added up first so that the text is allocated once; the copies below then fill
  // every character left uninitialized here.
  QString text(size, Qt::Uninitialized);
  QChar* out = text.data();
  for (const QStringView part : aParts) {
    std::copy(part.begin(), part.end(), out);
    out += part.size();
  }
  return text;
}

QString OpeningTag(const QString& aWord, const QString& aName) {
  // The name is cut at its first "=", where TagNameIn would stop reading: the name "a=b" is
  // written as "<Key=a>" for the word "Key".
  const qsizetype eq = IndexOf(aName, u'=');
  return Joined(
      {u"<", aWord, u"=", eq < 0 ? QStringView(aName) : QStringView(aName).left(eq), u">"});
}

QString ClosingTag(const QString& aWord) {
  return Joined({u"</", aWord, u">"});
}

// "S|abc|x" gives "S" and "abc"; anything from a second bar on is ignored. Without a bar both
// parts are the whole line, so a caller cannot tell from the parts alone that the bar was absent.
void SplitValueLine(QStringView aLine, QStringView& aTypePart, QStringView& aValuePart) {
  const qsizetype bar = IndexOf(aLine, u'|');
  if (bar < 0) {
    aTypePart = aValuePart = aLine;
    return;
  }
  aTypePart = aLine.left(bar);
  const qsizetype next = IndexOf(aLine, u'|', bar + 1);
  aValuePart = next < 0 ? aLine.sliced(bar + 1) : aLine.sliced(bar + 1, next - bar - 1);
}

TKeyType KeyTypeOf(QStringView aTypePart) {
  // The type must be exactly one letter: an empty part or a longer word is kNone, not the type of
  // its first letter.
  if (aTypePart.size() != 1) return kNone;
  switch (aTypePart[0].unicode()) {
  case u'S':
  case u's':
    return kStr;
  case u'B':
  case u'b':
    return kBool;
  case u'I':
  case u'i':
    return kInt;
  case u'R':
  case u'r':
    return kReal;
  default:
    return kNone;
  }
}

QString KeyTypeLetter(TKeyType aType) {
  switch (aType) {
  case kStr:
    return QStringLiteral("S");
  case kBool:
    return QStringLiteral("B");
  case kInt:
    return QStringLiteral("I");
  case kReal:
    return QStringLiteral("R");
  default:
    return QString();
  }
}

// Accepts an optional sign, then decimal digits or "$" and hexadecimal ones, with no blanks
// anywhere. aValue is written only on success.
bool StrToInt32(QStringView aText, int& aValue) {
  qsizetype i = 0;
  const qsizetype n = aText.size();
  bool negative = false;
  if (i < n && (aText[i] == u'+' || aText[i] == u'-')) negative = aText[i++] == u'-';
  if (i >= n) return false;
  quint64 value = 0;
  if (aText[i] == u'$') {
    // Hexadecimal holds the 32 bits as they stand: $FFFFFFFF is -1.
    if (++i >= n) return false;
    for (; i < n; ++i) {
      const int digit = HexDigit(aText[i]);
      if (digit < 0) return false;
      value = value * 16 + digit;
      // Checked after each digit, so the 64-bit value cannot wrap however long the text is, and
      // leading zeros do no harm.
      if (value > 0xFFFFFFFFull) return false;
    }
    const auto bits = qint32(quint32(value));
    // Negated as unsigned, where wrapping is defined: "-$1" gives -1 and "-$80000000" gives the
    // lowest int again.
    aValue = negative ? qint32(0u - quint32(bits)) : bits;
    return true;
  }
  for (; i < n; ++i) {
    if (aText[i] < u'0' || aText[i] > u'9') return false;
    value = value * 10 + (aText[i].unicode() - u'0');
    // One more than the highest int is let through here because "-2147483648" needs it; the check
    // after the loop refuses it without the minus sign.
    if (value > 0x80000000ull) return false;
  }
  if (!negative && value > 0x7FFFFFFFull) return false;
  // The negation is done in 64 bits, as 2147483648 does not fit an int before its sign is changed.
  aValue = negative ? int(-qint64(value)) : int(value);
  return true;
}

QString FloatToStr(double aValue) {
  if (std::isnan(aValue)) return QStringLiteral("NAN");
  if (std::isinf(aValue)) return aValue < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
  // Fifteen significant digits hide binary rounding, so 0.1 + 0.2 is written as 0.3; differences
  // beyond them are lost in the text.
  QString text = QString::number(aValue, 'g', 15);
  const qsizetype e = text.indexOf(u'e');
  if (e >= 0) {
    // "1.5e+20" becomes "1.5E20", "1e-07" becomes "1E-7".
    QString mantissa = text.left(e);
    QString exponent = text.mid(e + 1);
    const bool minus = exponent.startsWith(u'-');
    if (exponent.startsWith(u'+') || minus) exponent.remove(0, 1);
    while (exponent.size() > 1 && exponent.startsWith(u'0'))
      exponent.remove(0, 1);
    text = mantissa + u'E' + (minus ? QStringLiteral("-") : QString()) + exponent;
  }
  // The mark is that of the program's default locale, so the same number may be written "1.5" or
  // "1,5". StrToFloat reads both.
  const QString point = QLocale().decimalPoint();
  if (point != QStringLiteral(".")) text.replace(u'.', point);
  return text;
}

// Blanks around the number are ignored, and the words FloatToStr writes for the special values are
// read back in any letter case.
bool StrToFloat(const QString& aText, double& aValue) {
  const QString text = aText.trimmed();
  if (text.isEmpty()) return false;
  if (text.compare(QStringLiteral("NAN"), Qt::CaseInsensitive) == 0) {
    aValue = std::nan("");
    return true;
  }
  if (text.compare(QStringLiteral("INF"), Qt::CaseInsensitive) == 0 ||
      text.compare(QStringLiteral("-INF"), Qt::CaseInsensitive) == 0) {
    aValue = text.startsWith(u'-') ? -INFINITY : INFINITY;
    return true;
  }
  // Reals are written with the writer's decimal mark (a comma on a Brazilian machine), and a
  // file must read the same wherever it is opened: either mark is taken as the decimal one. A
  // real never holds group separators, so a text with both marks, or two of one, is no real.
  QString c = text;
  // "1,5" and "1.5" pass, while "1.234,5" is refused here. After this check the one mark can be
  // replaced without changing the meaning.
  if (c.count(u',') + c.count(u'.') > 1) return false;
  c.replace(u',', u'.');
  QLocale locale = QLocale::c();
  locale.setNumberOptions(QLocale::RejectGroupSeparator);
  bool ok = false;
  // aValue is overwritten even when the conversion fails, so it means something only when the
  // result is true.
  aValue = locale.toDouble(c, &ok);
  return ok;
}

// Only whole numbers and reals can fail, and they leave aValue as it was, since they are parsed
// into a local first.
bool ValueOf(TKeyType aType, QStringView aText, QVariant& aValue) {
  switch (aType) {
  case kStr:
    aValue = aText.toString();
    return true;
  case kBool:
    // Exactly "1" is true; every other text, "true" and the empty one included, is false and no
    // error.
    aValue = aText == QStringLiteral("1");
    return true;
  case kInt: {
    int v = 0;
    if (!StrToInt32(aText, v)) return false;
    aValue = v;
    return true;
  }
  case kReal: {
    double v = 0;
    if (!StrToFloat(aText.toString(), v)) return false;
    aValue = v;
    return true;
  }
  default:
    // A key without a known type still yields a value, the text "None", and counts as a success.
    aValue = QStringLiteral("None");
    return true;
  }
}

QString ValueText(const QVariant& aValue) {
  switch (aValue.typeId()) {
  case QMetaType::Bool:
    return aValue.toBool() ? QStringLiteral("1") : QStringLiteral("0");
  case QMetaType::Int:
    return QString::number(aValue.toInt());
  case QMetaType::Double:
    return FloatToStr(aValue.toDouble());
  default:
    return aValue.toString();
  }
}

// Gives the text ValueText would, mostly without allocating a string. The view may point into
// aValue or aHold, so both must stay alive and unchanged while it is used; using aHold for another
// value can overwrite the text.
QStringView ValueTextIn(const QVariant& aValue, TValueText& aHold) {
  switch (aValue.typeId()) {
  case QMetaType::Bool:
    return aValue.toBool() ? u"1" : u"0";
  case QMetaType::QString:
    return *static_cast<const QString*>(aValue.constData());
  case QMetaType::Int: {
    const int value = aValue.toInt();
    // The digits from the last, as QString::number writes them.
    unsigned magnitude = value < 0 ? 0u - unsigned(value) : unsigned(value);
    char16_t* end = std::end(aHold.FDigits);
    char16_t* p = end;
    // Filled from the end of the buffer backwards. The body runs at least once, so 0 gives "0",
    // and the lowest int, whose magnitude fits only the unsigned type, needs eleven characters
    // with its sign.
    do {
      *--p = char16_t(u'0' + magnitude % 10);
      magnitude /= 10;
    } while (magnitude > 0);
    if (value < 0) *--p = u'-';
    return QStringView(p, end);
  }
  default:
    aHold.FText = ValueText(aValue);
    return aHold.FText;
  }
}

bool ConvertValue(const QVariant& aValue, TKeyType aType, QVariant& aOut) {
  const int id = aValue.typeId();
  if ((aType == kStr && id == QMetaType::QString) || (aType == kBool && id == QMetaType::Bool) ||
      (aType == kInt && id == QMetaType::Int) || (aType == kReal && id == QMetaType::Double)) {
    aOut = aValue;
    return true;
  }
  // Any other pairing goes through the text form, and the text decides: a real 2.0 becomes "2" and
  // converts to the int 2, while 2.5 fails. The int 5 becomes the boolean false, because its text
  // is not "1".
  return ValueOf(aType, ValueText(aValue), aOut);
}

void TScriptOut::Line(std::initializer_list<QStringView> aParts) {
  // With a list attached, lines are stored without line ends and the byte buffer is not touched.
  if (FLines) {
    FLines->append(Joined(aParts));
    return;
  }
  const qsizetype at = FBytes.size();
  if (!FUtf8) {
    // Nearly every line is ASCII: it is written at once, as it stands, and only a line that
    // is not goes through the encoders.
    qsizetype size = 2;
    for (const QStringView part : aParts)
      size += part.size();
    FBytes.resize(at + size);
    char* out = FBytes.data() + at;
    char16_t seen = 0;
    for (const QStringView part : aParts)
      for (const QChar c : part) {
        // Gathers the bits of every character, so one comparison after the loop tells whether any
        // was outside ASCII.
        seen |= c.unicode();
        *out++ = char(c.unicode());
      }
    *out++ = '\r';
    *out = '\n';
    if (seen < 0x80) return;
    // Takes back the attempt, whose non-ASCII characters were cut to one byte, before the parts
    // are encoded properly by Put.
    FBytes.resize(at);
  }
  for (const QStringView part : aParts)
    Put(part);
  Put(u"\r\n");
}

void TScriptOut::OpeningTag(QStringView aWord, QStringView aName) {
  const qsizetype eq = IndexOf(aName, u'=');
  Line({u"<", aWord, u"=", eq < 0 ? aName : aName.left(eq), u">"});
}

void TScriptOut::Put(QStringView aText) {
  if (!FUtf8) {
    // ASCII, nearly all of a script, is written as it stands; the rest is asked of the
    // Windows-1252 encoder one character at a time.
    const qsizetype at = FBytes.size();
    // Room for one byte per character, all that Windows-1252 can need; the unused end is cut off
    // after the loop.
    FBytes.resize(at + aText.size());
    char* out = FBytes.data() + at;
    qsizetype i = 0;
    for (; i < aText.size(); ++i) {
      const char16_t c = aText[i].unicode();
      if (c < 0x80) {
        *out++ = char(c);
      } else if (EncodeCp1252(aText.sliced(i, 1), FByte)) {
        *out++ = FByte[0];
      } else {
        // i stays on the character that has no Windows-1252 byte, so the UTF-8 branch resumes
        // exactly there and nothing is written twice.
        break;
      }
    }
    FBytes.resize(out - FBytes.constData());
    if (i == aText.size()) return;
    // DecodeCp1252 gives back exactly the characters that EncodeCp1252 made the bytes of.
    FBytes = QByteArray("\xEF\xBB\xBF") + DecodeCp1252(FBytes).toUtf8();
    // The change holds for the rest of the script: an "é" already written as one byte has just
    // become two, and later text is appended as UTF-8 directly.
    FUtf8 = true;
    aText = aText.sliced(i);
  }
  // As QString::toUtf8 encodes the whole text: a lone surrogate becomes "?". A part never ends
  // inside a pair: every part is next to an ASCII one.
  FBytes.append(aText.toUtf8());
}

QByteArray TScriptOut::TakeBytes() {
  // The next script must start as Windows-1252 again. The byte order mark is written only at the
  // switch, so a flag left set would give UTF-8 bytes without one.
  FUtf8 = false;
  return std::exchange(FBytes, QByteArray());
}

// Built on the first call and shared by reference afterwards. The lines form a complete section in
// the script's own syntax, without line ends, and those with accents take the slower path through
// Put.
const QStringList& NoticeLines() {
  static const QStringList lines = {
      QStringLiteral("<Section=Quenlar.Advertise>"),
      QStringLiteral("<Mult=PT-BR>"),
      QStringLiteral("   Não edite este arquivo diretamente, salvo se você seguir o padrão de"),
      QStringLiteral("armazenamento. Entenda, este arquivo armazena informações sobre objetos."),
      QStringLiteral("   É um script criado pela Quenlar para utilização interna."),
      QStringLiteral(
          "   A edição direta neste documento é de inteira responsabilidade do usuário."),
      QStringLiteral("   Não nos responsabilizamos por perda de informação decorrente desta ação."),
      QStringLiteral("."),
      QStringLiteral("."),
      QStringLiteral("Obrigado!"),
      QStringLiteral("</Mult>"),
      QStringLiteral("</Section>")};
  return lines;
}

// Holds no "<", so LineKind gives oNone for it.
const QString TrailerLine = QStringLiteral("Script gravado pelo Ovrimo Dezire.");

} // namespace od
