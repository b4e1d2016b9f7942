#include "playback/PlaybackLog.h"

namespace od {

Q_LOGGING_CATEGORY(lcPlayback, "od.playback", QtInfoMsg)

QString LogQuoted(const QString& aText) {
  QString out = aText;
  out.replace(u'\\', QStringLiteral("\\\\"));
  out.replace(u'"', QStringLiteral("\\\""));
  return u'"' + out + u'"';
}

} // namespace od
