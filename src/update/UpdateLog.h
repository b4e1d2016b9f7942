#pragma once
// WUPDATE.LOG: one dated line per step of an update. The server's password is never written:
// callers do not pass it, and any line that contains it anyway has it masked.

#include <QString>

namespace od {

class TUpdateLog {
public:
  TUpdateLog(const QString& aFileName, const QString& aSecret);
  // Appends one line under the current date and time. Failures are ignored: the log is a
  // record, never a reason to stop an update.
  void Write(const QString& aLine) const;
  const QString& FileName() const { return FFileName; }

private:
  QString FFileName;
  QString FSecret;
};

} // namespace od
