#include "update/UpdateLog.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace od {

TUpdateLog::TUpdateLog(const QString& aFileName, const QString& aSecret)
    : FFileName(aFileName), FSecret(aSecret) {}

void TUpdateLog::Write(const QString& aLine) const {
  if (FFileName.isEmpty()) return;
  QString line = aLine;
  if (!FSecret.isEmpty()) line.replace(FSecret, QStringLiteral("*****"));
  line.replace(u'\n', u' ').replace(u'\r', u' ');
  QDir().mkpath(QFileInfo(FFileName).absolutePath());
  QFile file(FFileName);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) return;
  // The log's date and time formats: dd/mm/yyyy and hh:nn.
  const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm"));
  file.write((stamp + u' ' + line + u'\n').toUtf8());
}

} // namespace od
