#include "ErrorLog.h"

#include "AppPath.h"
#include "TextFile.h"

#include <QDir>
#include <QFileInfo>

namespace od {

TExceptionLog ExceptionLog;
QStringList PendingMessages;
QString LogFileName = StateFolder() + QStringLiteral("errors.log");
std::function<QDateTime()> LogClock = [] { return QDateTime::currentDateTime(); };

bool TExceptionLog::Log(const QString& aMessage) {
  FMessage = aMessage;
  AddPendingMessage(aMessage);
  return WriteLogEntry(QStringLiteral("Ocorreu uma exceção"), PendingMessages, LogFileName,
                       QStringLiteral("Exception"));
}

void AddPendingMessage(const QString& aText) {
  PendingMessages.append(aText);
}

bool WriteLogEntry(const QString& aTitle, const QStringList& aLines, const QString& aFileName,
                   const QString& aKind) {
  try {
    QStringList lines;
    // A new log is UTF-8 with a byte-order mark; an existing one keeps its encoding.
    TTextEncoding encoding = TTextEncoding::Utf8Bom;
    if (QFileInfo::exists(aFileName) && !ReadTextLines(aFileName, lines, &encoding, -1))
      return false;

    const QDateTime now = LogClock();
    const QDate date = now.date();
    const QString dateText = QStringLiteral("%1/%2/%3")
                                 .arg(date.day())
                                 .arg(date.month())
                                 .arg(date.year(), 4, 10, QChar(u'0'));
    const QString timeText = now.time().toString(QStringLiteral("hh:mm:ss"));

    // The group line is the first line that holds "[" + date anywhere, even inside a message.
    const QString groupStart = u'[' + dateText;
    qsizetype group = -1;
    for (qsizetype i = 0; i < lines.size() && group < 0; ++i)
      if (lines[i].contains(groupStart)) group = i;
    if (group < 0) {
      lines.prepend(groupStart + u']');
      lines.append(QString());
      group = 0;
    } else if (group == lines.size() - 1) {
      lines.append(QString());
    }
    QStringList entry{timeText + u'-' + aKind + u'=' + aTitle};
    entry += aLines;
    for (qsizetype i = 0; i < entry.size(); ++i)
      lines.insert(group + 1 + i, entry[i]);

    QString text;
    for (const QString& line : lines)
      text += line + QStringLiteral("\r\n");
    QDir().mkpath(QFileInfo(aFileName).absolutePath());
    if (!WriteFileAtomic(aFileName, EncodeText(text, encoding))) return false;
    PendingMessages.clear();
    return true;
  } catch (...) {
    return false;
  }
}

} // namespace od
