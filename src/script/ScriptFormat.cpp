/*
 * Reads and writes the pieces of the script text format: the kind of a line, the name in its tag,
 * and the type letter and value of a value line. ValueOf turns text into a typed QVariant and
 * ValueText turns it back, both resting on the number routines; ConvertValue chains the two to
 * change a value's type. FloatToStr writes the decimal mark of the default locale, while
 * StrToFloat takes a comma or a point, so a text written under one locale can be read under
 * another.
 */
#include "ScriptFormat.h"

#include <QLocale>
#include <cmath>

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

// A closing tag gives oNone, since the slash after "<" keeps it from matching a pattern.
TObjType LineKind(const QString& aLine) {
  // Each pattern begins with "<", so a line without one is settled by a single scan.
  if (!aLine.contains(u'<')) return oNone;
  for (const TPattern& p : kPatterns)
    if (aLine.contains(p.FText)) return p.FKind;
  return oNone;
}

QString TagName(const QString& aLine) {
  const qsizetype eq = aLine.indexOf(u'=');
  QString field;
  if (eq < 0) {
    field = aLine;
  } else {
    const qsizetype next = aLine.indexOf(u'=', eq + 1);
    field = next < 0 ? aLine.mid(eq + 1) : aLine.mid(eq + 1, next - eq - 1);
  }
  // Takes the ">" off "Size>" when the line is "<Key=Size>". The character is cut without being
  // looked at, and an empty field stays empty.
  field.chop(1);
  return field;
}

// The name is cut at its first "=" because TagName stops there: "A=B" is written "<Key=A>" and
// read back as "A".
QString OpeningTag(const QString& aWord, const QString& aName) {
  const qsizetype eq = aName.indexOf(u'=');
  return u'<' + aWord + u'=' + (eq < 0 ? aName : aName.left(eq)) + u'>';
}

QString ClosingTag(const QString& aWord) {
  return QStringLiteral("</") + aWord + u'>';
}

// "S|a|b" gives "S" and "a". A line without a bar comes back as its own type part, which KeyTypeOf
// takes for kNone unless it is one of the type letters alone.
void SplitValueLine(const QString& aLine, QString& aTypePart, QString& aValuePart) {
  const qsizetype bar = aLine.indexOf(u'|');
  if (bar < 0) {
    aTypePart = aValuePart = aLine;
    return;
  }
  aTypePart = aLine.left(bar);
  const qsizetype next = aLine.indexOf(u'|', bar + 1);
  aValuePart = next < 0 ? aLine.mid(bar + 1) : aLine.mid(bar + 1, next - bar - 1);
}

TKeyType KeyTypeOf(const QString& aTypePart) {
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

// Spaces are not skipped, a sign alone is refused, and aValue is written only on success.
bool StrToInt32(const QString& aText, int& aValue) {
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
      // Checked after each digit, so that a long text is refused before the 64-bit value can
      // overflow.
      if (value > 0xFFFFFFFFull) return false;
    }
    const auto bits = qint32(quint32(value));
    // Negated as unsigned, because the lowest 32-bit integer has no positive counterpart and a
    // signed negation of it would overflow. "-$FFFFFFFF" gives 1.
    aValue = negative ? qint32(0u - quint32(bits)) : bits;
    return true;
  }
  for (; i < n; ++i) {
    if (aText[i] < u'0' || aText[i] > u'9') return false;
    value = value * 10 + (aText[i].unicode() - u'0');
    // The bound is one above the largest positive value, to let "-2147483648" through; the test
    // after the loop refuses the same digits without a minus.
    if (value > 0x80000000ull) return false;
  }
  if (!negative && value > 0x7FFFFFFFull) return false;
  aValue = negative ? int(-qint64(value)) : int(value);
  return true;
}

QString FloatToStr(double aValue) {
  if (std::isnan(aValue)) return QStringLiteral("NAN");
  if (std::isinf(aValue)) return aValue < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
  // Fifteen digits hide binary rounding, so 0.1 + 0.2 is written as 0.3. A double that needs more
  // digits does not come back exactly.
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
  // QString::number writes a point whatever the locale, so the mark is exchanged at the end.
  const QString point = QLocale().decimalPoint();
  if (point != QStringLiteral(".")) text.replace(u'.', point);
  return text;
}

bool StrToFloat(const QString& aText, double& aValue) {
  const QString text = aText.trimmed();
  if (text.isEmpty()) return false;
  // The names written by FloatToStr are taken before the number rules, in any letter case.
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
  // "1.234,5" fails here, and "1234,5" goes on as "1234.5".
  if (c.count(u',') + c.count(u'.') > 1) return false;
  c.replace(u',', u'.');
  QLocale locale = QLocale::c();
  locale.setNumberOptions(QLocale::RejectGroupSeparator);
  bool ok = false;
  // Written even when the conversion fails, so a caller must look at the result before using
  // aValue.
  aValue = locale.toDouble(c, &ok);
  return ok;
}

bool ValueOf(TKeyType aType, const QString& aText, QVariant& aValue) {
  switch (aType) {
  case kStr:
    aValue = aText;
    return true;
  case kBool:
    // Only the exact text "1" is true. Other texts, "true" and "01" among them, give false and
    // still count as converted.
    aValue = aText == QStringLiteral("1");
    return true;
  case kInt: {
    // Parsed into a local, so a failure leaves aValue as it was; the real case does the same.
    int v = 0;
    if (!StrToInt32(aText, v)) return false;
    aValue = v;
    return true;
  }
  case kReal: {
    double v = 0;
    if (!StrToFloat(aText, v)) return false;
    aValue = v;
    return true;
  }
  default:
    // The given text is dropped: a value without a type becomes the text "None".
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

// A value already of the wanted type is passed on untouched, which keeps digits of a double that
// its text would lose. Otherwise the text decides: true becomes the integer 1, the integer 2
// becomes false, and 2.5 fails for kInt.
bool ConvertValue(const QVariant& aValue, TKeyType aType, QVariant& aOut) {
  const int id = aValue.typeId();
  if ((aType == kStr && id == QMetaType::QString) || (aType == kBool && id == QMetaType::Bool) ||
      (aType == kInt && id == QMetaType::Int) || (aType == kReal && id == QMetaType::Double)) {
    aOut = aValue;
    return true;
  }
  return ValueOf(aType, ValueText(aValue), aOut);
}

// The list is built on the first call and lives until the program ends, so the reference may be
// kept. The name in its first line must stay equal to NoticeSectionName.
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

// A const object at namespace scope is local to its file by default; the extern declaration in the
// header is what lets other files link to this one.
const QString TrailerLine = QStringLiteral("Script gravado pelo Ovrimo Dezire.");

} // namespace od
