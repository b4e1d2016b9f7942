#pragma once
// The program's one way of recording what happens: Qt's logging categories ("od.playback",
// "od.errors", "od.update", "od.vlc", ...), all of them passing through one message handler.
// A category with a sink of its own (the error log, the update log) goes to its file and nowhere
// else; every other message goes on to the handler that was there before (Qt's own, which writes
// to the error output). QT_LOGGING_RULES turns categories on and off as usual.
//
// Log files grow by appending and are rotated at LogRotateSize: the full file becomes
// "<name>.1" (replacing the one before) and a new file starts.

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <cstdarg>
#include <functional>

namespace od {

// Installs the program's message handler, once per process; later calls do nothing. A program
// that links a sink installs it already before main (each sink calls this as it registers);
// main calls it too, first thing.
void InstallLogHandler();

// Where the messages of one category go instead of the error output. Called on the thread that
// logged, which may be any thread, and possibly on several at once: a sink guards its own state.
using TLogSink = std::function<void(QtMsgType aType, const QString& aText)>;
// Registers aSink for the category named aCategory (a string that lives as long as the program)
// and installs the handler. Meant for the start of the program.
void RegisterLogSink(const char* aCategory, TLogSink aSink);

// The size at which a log file is rotated: 1 MiB. Tests lower it.
extern qint64 LogRotateSize;

// A log file as the next entry finds it.
struct TLogTail {
  qint64 Size = 0;      // bytes in the file; 0 for a new (or rotated) file
  QByteArray Head;      // its first bytes (at most 3: room for a byte-order mark)
  QByteArray Tail;      // its last bytes (at most 64 KiB)
  qint64 TailStart = 0; // the offset of Tail's first byte in the file
};

// Appends what aCompose makes of the file's present state to aPath, creating the file (and its
// folder) when missing. When the bytes would take a non-empty file past LogRotateSize, the file is
// rotated first and aCompose called again for the new, empty file. Safe from any thread and
// between programs (a lock on the file while it is written). A write that fails (a full disk)
// is taken back: the file is left as it was. False when nothing was written.
bool AppendToLog(const QString& aPath, const std::function<QByteArray(const TLogTail&)>& aCompose);

// A printf-style message (aFormat with aArgs, each used once) as text of at most aMaxBytes bytes
// of UTF-8, ending in "…" when it was cut; invalid UTF-8 becomes U+FFFD. For messages of C
// libraries, made on their threads.
QString FormatLogText(const char* aFormat, va_list aArgs, int aMaxBytes = 1024);

} // namespace od
