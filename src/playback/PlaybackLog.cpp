#include "playback/PlaybackLog.h"

#include "common/TextUtils.h"

namespace od {

Q_LOGGING_CATEGORY(lcPlayback, "od.playback", QtInfoMsg)
// No level on by default: Qt's default filter turns on the levels from the one given up, and
// there is none above fatal (which always gets through).
Q_LOGGING_CATEGORY(lcVlc, "od.vlc", QtFatalMsg)

QString LogQuoted(const QString& aText) {
  QString out = aText;
  out.replace(u'\\', QStringLiteral("\\\\"));
  out.replace(u'"', QStringLiteral("\\\""));
  // After the backslashes, so that an escape stays apart from a backslash of the text.
  return u'"' + EscapeControls(out) + u'"';
}

} // namespace od
