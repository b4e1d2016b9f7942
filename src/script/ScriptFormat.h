#pragma once
// The script text format: line kinds, tag lines, value lines, typed values, the notice section
// and the trailer line.

#include "script/ScriptTypes.h"

#include <QString>
#include <QStringList>
#include <QVariant>

namespace od {

// The kind of a line, by the first of the patterns "<Point", "<--H ", "<--K ", "<Key",
// "<Comment", "<Mult", "<Header", "<Section" that it contains anywhere (case-sensitive).
TObjType LineKind(const QString& aLine);

// The name on a tag line: the text after the first "=" up to the next "=" or the end of the
// line, less its last character (normally the closing ">"). A line without "=" gives the whole
// line less its last character.
QString TagName(const QString& aLine);

// "<" + word + "=" + name + ">" (the name up to its first "=") and "</" + word + ">".
QString OpeningTag(const QString& aWord, const QString& aName);
QString ClosingTag(const QString& aWord);

// A value line "T|value": the type part before the first "|" and the value part after it, up
// to the next "|". Without "|", both parts are the whole line.
void SplitValueLine(const QString& aLine, QString& aTypePart, QString& aValuePart);
// "S", "B", "I", "R" (any letter case) give their type; anything else gives kNone.
TKeyType KeyTypeOf(const QString& aTypePart);
// The letter written before "|" ("S", "B", "I", "R"); empty for the other types.
QString KeyTypeLetter(TKeyType aType);

// Converts a value text by the rules of aType. False when the text is no value of that type
// (a non-integer for kInt, a non-number for kReal); kStr, kBool and kNone always convert.
bool ValueOf(TKeyType aType, const QString& aText, QVariant& aValue);
// The text that stands for a value on its value line: the text itself, "1"/"0", decimal, or
// the general floating-point form in the user's locale.
QString ValueText(const QVariant& aValue);
// Converts a value of any type to aType through its text, as writing and reading it back would.
bool ConvertValue(const QVariant& aValue, TKeyType aType, QVariant& aOut);

// 32-bit signed integer: optional sign, then decimal digits or "$" and hexadecimal digits.
bool StrToInt32(const QString& aText, int& aValue);
// At most 15 significant digits, the locale's decimal separator, exponent form ("1,5E20") for
// very large and very small magnitudes.
QString FloatToStr(double aValue);
bool StrToFloat(const QString& aText, double& aValue);

inline const QString NoticeSectionName = QStringLiteral("Quenlar.Advertise");
// The twelve lines written first when a document has no notice section.
const QStringList& NoticeLines();
// The one line written after the last section. It holds none of the patterns of LineKind.
extern const QString TrailerLine;

} // namespace od
