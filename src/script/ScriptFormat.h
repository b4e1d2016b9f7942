#pragma once
// The script text format: line kinds, tag lines, value lines, typed values, the notice section
// and the trailer line.

#include "script/ScriptTypes.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <initializer_list>

namespace od {

// The first aChar in aText from aFrom, or -1: QStringView::indexOf of one character, which Qt
// runs as a search for a text, costs as much as the rest of reading a line. Inline, for the
// store's every line.
inline qsizetype IndexOf(QStringView aText, char16_t aChar, qsizetype aFrom = 0) {
  const QChar* data = aText.data();
  for (qsizetype i = aFrom; i < aText.size(); ++i)
    if (data[i].unicode() == aChar) return i;
  return -1;
}
// Whether aLine contains aPattern, a pattern that starts with "<" (as every tag's does).
bool HoldsTag(QStringView aLine, QLatin1StringView aPattern);

// The kind of a line, by the first of the patterns "<Point", "<--H ", "<--K ", "<Key",
// "<Comment", "<Mult", "<Header", "<Section" that it contains anywhere (case-sensitive).
TObjType LineKind(QStringView aLine);

// The name on a tag line: the text after the first "=" up to the next "=" or the end of the
// line, less its last character (normally the closing ">"). A line without "=" gives the whole
// line less its last character.
QString TagName(QStringView aLine);
// The same name, as a view into aLine.
QStringView TagNameIn(QStringView aLine);

// aParts one after the other, made in one allocation: the store makes a line or two of this
// kind for every element it reads, and a chain of "+" allocates at every step.
QString Joined(std::initializer_list<QStringView> aParts);

// "<" + word + "=" + name + ">" (the name up to its first "=") and "</" + word + ">".
QString OpeningTag(const QString& aWord, const QString& aName);
QString ClosingTag(const QString& aWord);

// A value line "T|value": the type part before the first "|" and the value part after it, up
// to the next "|". Without "|", both parts are the whole line.
void SplitValueLine(QStringView aLine, QStringView& aTypePart, QStringView& aValuePart);
// "S", "B", "I", "R" (any letter case) give their type; anything else gives kNone.
TKeyType KeyTypeOf(QStringView aTypePart);
// The letter written before "|" ("S", "B", "I", "R"); empty for the other types.
QString KeyTypeLetter(TKeyType aType);

// Converts a value text by the rules of aType. False when the text is no value of that type
// (a non-integer for kInt, a non-number for kReal); kStr, kBool and kNone always convert.
bool ValueOf(TKeyType aType, QStringView aText, QVariant& aValue);
// The text that stands for a value on its value line: the text itself, "1"/"0", decimal, or
// the general floating-point form in the user's locale.
QString ValueText(const QVariant& aValue);
// ValueText as a view, made without an allocation for a text, a whole number or a Boolean (the
// store writes one for every key): into aValue's own text, or into aHold. Valid while both live.
struct TValueText {
  char16_t FDigits[12];
  QString FText;
};
QStringView ValueTextIn(const QVariant& aValue, TValueText& aHold);
// Converts a value of any type to aType through its text, as writing and reading it back would.
bool ConvertValue(const QVariant& aValue, TKeyType aType, QVariant& aOut);

// 32-bit signed integer: optional sign, then decimal digits or "$" and hexadecimal digits.
bool StrToInt32(QStringView aText, int& aValue);
// At most 15 significant digits, the locale's decimal separator, exponent form ("1,5E20") for
// very large and very small magnitudes.
QString FloatToStr(double aValue);
bool StrToFloat(const QString& aText, double& aValue);

// The lines of a script as they are written out, one by one, each ended by CR LF and encoded
// straight into the file's bytes: no list of the lines and no text of the whole file is made
// on the way (for a big document they took as much memory as the document itself). The bytes
// are Windows-1252 while every character fits; at the first that does not, what was written
// is encoded again, once, as UTF-8 after a byte-order mark, which the reader recognises, and
// the rest follows in UTF-8. Constructed over a list, the lines are gathered there instead.
class TScriptOut {
public:
  TScriptOut() = default;
  explicit TScriptOut(QStringList* aLines) : FLines(aLines) {}
  TScriptOut(const TScriptOut&) = delete;
  TScriptOut& operator=(const TScriptOut&) = delete;

  // One line made of aParts.
  void Line(std::initializer_list<QStringView> aParts);
  void Line(QStringView aText) { Line({aText}); }
  // "<" + word + "=" + name + ">" (the name up to its first "="), as OpeningTag makes it.
  void OpeningTag(QStringView aWord, QStringView aName);
  // "</" + word + ">".
  void ClosingTag(QStringView aWord) { Line({u"</", aWord, u">"}); }

  // The bytes written so far; the sink is empty afterwards.
  QByteArray TakeBytes();

private:
  void Put(QStringView aText);

  QStringList* FLines = nullptr;
  QByteArray FBytes;
  QByteArray FByte; // one character in Windows-1252
  bool FUtf8 = false;
};

inline const QString NoticeSectionName = QStringLiteral("Quenlar.Advertise");
// The twelve lines written first when a document has no notice section.
const QStringList& NoticeLines();
// The one line written after the last section. It holds none of the patterns of LineKind.
extern const QString TrailerLine;

} // namespace od
