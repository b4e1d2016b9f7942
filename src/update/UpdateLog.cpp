#include "update/UpdateLog.h"

#include "common/Log.h"
#include "common/Settings.h"

#include <QDateTime>

namespace od {

Q_LOGGING_CATEGORY(lcUpdateLog, "od.update", QtInfoMsg)

namespace {

// The file of the TUpdateLog writing on this thread: the sink runs inside its Write. A line
// logged to "od.update" by anything else goes to the user's WUPDATE.LOG.
thread_local const QString* tFile = nullptr;

void UpdateLogSink(QtMsgType, const QString& aText) {
  const QString file = tFile ? *tFile : TSettings::Path(TStoredFile::sfUpdateLog);
  if (file.isEmpty()) return;
  QString line = aText;
  line.replace(u'\n', u' ').replace(u'\r', u' ');
  // The log's date and time formats: dd/mm/yyyy and hh:nn.
  const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm"));
  const QByteArray bytes = (stamp + u' ' + line + u'\n').toUtf8();
  AppendToLog(file, [&bytes](const TLogTail&) { return bytes; });
}

[[maybe_unused]] const bool kSinkRegistered = [] {
  RegisterLogSink("od.update", UpdateLogSink);
  return true;
}();

} // namespace

TUpdateLog::TUpdateLog(const QString& aFileName) : FFileName(aFileName) {}

void TUpdateLog::Write(const QString& aLine) const {
  if (FFileName.isEmpty()) return;
  tFile = &FFileName;
  qCInfo(lcUpdateLog).noquote().nospace() << aLine;
  tFile = nullptr;
}

} // namespace od
