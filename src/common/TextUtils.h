#pragma once
// Text fields, numbering, paths, media extensions and rating words, shared by every layer.

#include <QString>

namespace od {

// The text that stands for an absent value: a missing field, a missing version value, no
// default group, and "no header" for the script manager.
inline const QString NoneText = QStringLiteral("None");

// The media extensions a project's media may have, in this order, separated by ";".
// ".flv" stands twice, as it always has.
extern const QString MediaExtensions;

int TokenCount(const QString& aText, const QString& aSeparator);
QString GetToken(const QString& aText, int aField, const QString& aSeparator);
int DigitCount(qint64 aValue);
QString ZeroPad(qint64 aValue, int aDigits);
QString ZeroPadTo(qint64 aValue, qint64 aLimit);
QString TrailingDelimiter(const QString& aText, QChar aDelimiter, bool aInclude);
bool IsMediaFile(const QString& aFileName);
QString RatingWord(int aRating);

// aText with every control character written as an escape, as JSON writes them: "\t", "\n",
// "\r", "\b", "\f", and "\u001b" for the rest of C0, DEL ("\u007f") and C1 ("\u009b"). For
// texts from a file bound for a terminal or a log, where ESC [2K and the like would act.
// Printable characters, accented letters and backslashes are kept as they are.
QString EscapeControls(const QString& aText);

// ASCII-only upper-casing: letters a to z become A to Z, every other character is kept.
QString AsciiUpper(const QString& aText);
// True when both texts are equal once upper-cased with AsciiUpper.
bool SameTextAscii(const QString& a, const QString& b);

} // namespace od
