#pragma once
// The error log: a text file of dated entries, the newest day first and, within a day, the
// newest entry first. Reports are made on the UI thread only.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

namespace od {

class TExceptionLog {
public:
  // Files aMessage, with every message still pending from a failed report, under today's
  // date. Returns false when the log could not be written; the messages then stay pending
  // for the next report. Never throws.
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
// Files one entry (aLines under a line time + "-" + aKind + "=" + aTitle) in aFileName and
// empties PendingMessages. Returns false, with PendingMessages kept, when the file cannot be
// read or written; the file is replaced atomically, so a failure leaves it as it was.
bool WriteLogEntry(const QString& aTitle, const QStringList& aLines, const QString& aFileName,
                   const QString& aKind);

} // namespace od
