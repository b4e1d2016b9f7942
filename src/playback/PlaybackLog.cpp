#include "playback/PlaybackLog.h"

#include "common/TextUtils.h"

namespace od {

Q_LOGGING_CATEGORY(lcPlayback, "od.playback", QtInfoMsg)
Q_LOGGING_CATEGORY(lcVlc, "od.vlc", QtWarningMsg)

QString LogQuoted(const QString& aText) {
  QString out = aText;
  out.replace(u'\\', QStringLiteral("\\\\"));
  out.replace(u'"', QStringLiteral("\\\""));
  // After the backslashes, so that an escape stays apart from a backslash of the text.
  return u'"' + EscapeControls(out) + u'"';
}

} // namespace od
