#pragma once
// WUPDATE.LOG: one dated line per step of an update, "dd/mm/yyyy hh:nn <step>", in UTF-8. The
// server's password is never written: it goes to the transfer library as a field of its own and
// into no address or message, so no line can hold it. (Masking it in the text instead would
// give it away: a password that is also a folder's name shows as the stars in the address.)
//
// Lines reach the file through the logging category "od.update" (common/Log.h), from any
// thread; the file only grows by appending and is rotated at LogRotateSize into
// "WUPDATE.LOG.1".

#include <QLoggingCategory>
#include <QString>

namespace od {

Q_DECLARE_LOGGING_CATEGORY(lcUpdateLog)

class TUpdateLog {
public:
  explicit TUpdateLog(const QString& aFileName);
  // Appends one line under the current date and time. Failures are ignored: the log is a
  // record, never a reason to stop an update. Any thread.
  void Write(const QString& aLine) const;
  const QString& FileName() const { return FFileName; }

private:
  QString FFileName;
};

} // namespace od
