#pragma once
// The error log: a text file of dated entries, oldest first. A day's entries stand under a line
// "[d/m/yyyy]" (a day after another begins after an empty line); an entry is a line
// "hh:mm:ss-<kind>=<title>" and then its messages, one a line. Lines end in CR LF. A new log is
// UTF-8 with a byte-order mark; an existing one keeps its encoding.
//
// Entries reach the file through the logging category "od.errors" (common/Log.h): each message
// logged there, from any thread, is one entry "Exception=Ocorreu uma exceção". The file only
// grows by appending, and is rotated at LogRotateSize into "<name>.1".

#include <QDateTime>
#include <QLoggingCategory>
#include <QString>
#include <QStringList>
#include <functional>

namespace od {

Q_DECLARE_LOGGING_CATEGORY(lcErrorLog)

class TExceptionLog {
public:
  // Files aMessage, with every message still pending from a failed report, under today's
  // date. Returns false when the log could not be written; the messages then stay pending
  // for the next report. False too, with nothing pending, when the logging rules turn
  // "od.errors" off. Never throws. UI thread (FMessage).
  bool Log(const QString& aMessage);
  QString FMessage; // the last message reported
};

extern TExceptionLog ExceptionLog;
// Messages not yet written to the file.
extern QStringList PendingMessages;
// The full path of the log file. Defaults to "errors.log" in the user's state folder.
extern QString LogFileName;

// Where the log takes the date and time from; tests set their own.
extern std::function<QDateTime()> LogClock;

void AddPendingMessage(const QString& aText);
// Appends one entry (aLines under a line time + "-" + aKind + "=" + aTitle) to aFileName, under
// today's day line (written first when the file's last day is another), and empties
// PendingMessages. Returns false, with PendingMessages kept and the file as it was, when the
// file cannot be written.
bool WriteLogEntry(const QString& aTitle, const QStringList& aLines, const QString& aFileName,
                   const QString& aKind);

} // namespace od
