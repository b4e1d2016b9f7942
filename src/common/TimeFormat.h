#pragma once
// Times in milliseconds as text, for the viewer's time labels.

#include <QString>

namespace od {

// aFmt with the tokens "dd" (days), "hh" (hours modulo 24), "mm", "ss" (two digits each) and
// "ms" (three digits) replaced by the parts of aMs, in any letter case, wherever they stand;
// the text is read from left to right and each token is taken at the first place it starts.
// A negative time counts as 0.
QString FormatTime(qint64 aMs, const QString& aFmt);

// The program keeps the low 32 bits of the player's 64-bit times (milliseconds), as the
// project files store them.
inline int Low32(qint64 aValue) {
  return static_cast<int>(static_cast<quint32>(static_cast<quint64>(aValue)));
}

} // namespace od
