#pragma once
// The "od.playback" logging category: one line per event of the presentation and the monitor,
// in the form `event name=value ...`, for authors who check their projects and for tests.
// Debug level, off by default (QT_LOGGING_RULES="od.playback.debug=true" turns it on). The
// program's behaviour never depends on it.

#include <QLoggingCategory>
#include <QString>

namespace od {

Q_DECLARE_LOGGING_CATEGORY(lcPlayback)

// The "od.vlc" logging category: libvlc's own messages, "<module>: <text>", from libvlc's
// threads, and those of alsa-lib under libvlc's ALSA output ("alsa-lib: <file>:<line>:..."). Off
// by default, errors (critical) and warnings too: a start without a sound server or with a media
// libvlc finds odd in passing fills the terminal with them, and the program reports what it
// cannot play itself. QT_LOGGING_RULES="od.vlc.warning=true" turns on warnings and errors,
// "od.vlc.debug=true" everything.
Q_DECLARE_LOGGING_CATEGORY(lcVlc)

// aText in double quotes, with a backslash before every quote and backslash inside, and its
// control characters escaped as EscapeControls does ("\t", "\u001b"): a name from a project
// never acts on the terminal the trace goes to.
QString LogQuoted(const QString& aText);

} // namespace od
