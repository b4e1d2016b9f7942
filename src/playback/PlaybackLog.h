#pragma once
// The trace of the presentation and the playback monitor: category "od.playback", debug lines
// of the form "event name=value ...", off by default (QT_LOGGING_RULES="od.playback.debug=true").

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcPlayback)
