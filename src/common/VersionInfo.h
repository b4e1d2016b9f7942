#pragma once
// The program's version block and the table it is read into.
//
// An executable here carries no version resource, so the build embeds a block of its own in
// every program that links this library: a marker, then the string table "041604E4" with the
// ten names below and their values. ReadVersionInfo finds that block in any file.

#include <QString>
#include <array>

namespace od {

// The names read from a version block, in column order 1 to 10.
inline constexpr std::array<const char*, 10> VersionNames = {
    "CompanyName",     "FileDescription",  "FileVersion", "InternalName",   "LegalCopyright",
    "LegalTradeMarks", "OriginalFileName", "ProductName", "ProductVersion", "Coments"};

// Two rows of 20 texts: Label[i] is a name + " = ", Value[i] its value. Column 0 is the size
// entry, columns 1 to 10 the ten names, 11 to 19 stay empty.
struct TVersionTable {
  std::array<QString, 20> Label;
  std::array<QString, 20> Value;
};

// The program's own version values, filled once by the main window.
extern TVersionTable VersionTable;

void ReadVersionInfo(const QString& aPath, TVersionTable& aTable);
QString GetVersionValue(const QString& aName, const TVersionTable& aTable);

} // namespace od
