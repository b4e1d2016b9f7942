/*
 * Fills a time format in one pass, taking two characters where a token stands and copying one
 * where none does: 3723004 with "hh:mm:ss.ms" gives "01:02:03.004".
 */
#include "common/TimeFormat.h"

namespace od {

QString FormatTime(qint64 aMs, const QString& aFmt) {
  if (aMs < 0) aMs = 0;
  const qint64 seconds = aMs / 1000;
  auto two = [](qint64 aValue) { return QString::number(aValue).rightJustified(2, '0'); };
  QString text;
  for (qsizetype i = 0; i < aFmt.size(); ++i) {
    // At the last character this holds one character, which matches no token and is copied.
    const QString token = aFmt.mid(i, 2).toLower();
    QString part;
    if (token == "dd")
      part = two(seconds / 86400);
    else if (token == "hh")
      part = two(seconds / 3600 % 24);
    else if (token == "mm")
      part = two(seconds / 60 % 60);
    else if (token == "ss")
      part = two(seconds % 60);
    else if (token == "ms")
      part = QString::number(aMs % 1000).rightJustified(3, '0');
    if (part.isEmpty()) {
      text += aFmt[i];
    } else {
      text += part;
      ++i;
    }
  }
  return text;
}

} // namespace od
