#pragma once
// WUPDATE.LOG: one dated line per step of an update, "dd/mm/yyyy hh:nn <step>", in UTF-8. The
// server's password is never written: callers do not pass it, and any line that contains it
// anyway has it masked.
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
  TUpdateLog(const QString& aFileName, const QString& aSecret);
  // Appends one line under the current date and time. Failures are ignored: the log is a
  // record, never a reason to stop an update. Any thread.
  void Write(const QString& aLine) const;
  const QString& FileName() const { return FFileName; }

private:
  QString FFileName;
  QString FSecret;
};

} // namespace od
