#include "ErrorLog.h"

#include "Log.h"
#include "Settings.h"
#include "TextFile.h"

#include <QRegularExpression>
#include <mutex>

namespace od {

Q_LOGGING_CATEGORY(lcErrorLog, "od.errors", QtInfoMsg)

TExceptionLog ExceptionLog;
QStringList PendingMessages;
QString LogFileName = TSettings::Path(TStoredFile::sfErrorLog);
std::function<QDateTime()> LogClock = [] { return QDateTime::currentDateTime(); };

namespace {

// What became of the last message this thread sent to "od.errors".
enum class TOutcome { NotReached, Written, Failed };
thread_local TOutcome tOutcome = TOutcome::NotReached;

// The sink's state (PendingMessages, LogFileName, LogClock) is read by one message at a time.
std::mutex& SinkMutex() {
  static auto* mutex = new std::mutex;
  return *mutex;
}

void ErrorLogSink(QtMsgType, const QString& aText) {
  const std::lock_guard lock(SinkMutex());
  AddPendingMessage(aText);
  tOutcome = WriteLogEntry(QStringLiteral("Ocorreu uma exceção"), PendingMessages, LogFileName,
                           QStringLiteral("Exception"))
                 ? TOutcome::Written
                 : TOutcome::Failed;
}

[[maybe_unused]] const bool kSinkRegistered = [] {
  RegisterLogSink("od.errors", ErrorLogSink);
  return true;
}();

// The text of a file's last bytes, cut to whole lines (the first one is dropped when the tail
// does not start at the beginning of the file).
QStringList TailLines(const TLogTail& aTail, TTextEncoding aEncoding, bool& aEndsLine) {
  QByteArray bytes = aTail.Tail;
  QString text;
  switch (aEncoding) {
  case TTextEncoding::Utf8Bom:
    if (aTail.TailStart == 0) bytes.remove(0, 3);
    text = QString::fromUtf8(bytes);
    break;
  case TTextEncoding::Utf16LE:
  case TTextEncoding::Utf16BE:
    // Decoded as a whole file: with the mark its encoding calls for, from an even offset.
    if (aTail.TailStart % 2 != 0) bytes.remove(0, 1);
    if (aTail.TailStart != 0)
      bytes.prepend(aEncoding == TTextEncoding::Utf16LE ? "\xFF\xFE" : "\xFE\xFF");
    text = DecodeText(bytes);
    break;
  case TTextEncoding::Cp1252:
    text = DecodeCp1252(bytes);
    break;
  }
  aEndsLine = text.endsWith(u'\n') || text.endsWith(u'\r');
  QStringList lines = SplitLines(text);
  if (aTail.TailStart > 0 && !lines.isEmpty()) lines.removeFirst();
  return lines;
}

QByteArray ComposeEntry(const TLogTail& aTail, const QDateTime& aNow, const QString& aTitle,
                        const QStringList& aLines, const QString& aKind) {
  const QDate date = aNow.date();
  const QString dayLine = QStringLiteral("[%1/%2/%3]")
                              .arg(date.day())
                              .arg(date.month())
                              .arg(date.year(), 4, 10, QChar(u'0'));
  const QString timeText = aNow.time().toString(QStringLiteral("hh:mm:ss"));
  const QString end = QStringLiteral("\r\n");

  TTextEncoding encoding = TTextEncoding::Utf8Bom;
  QString text;
  if (aTail.Size > 0) {
    DecodeText(aTail.Head, &encoding);
    bool endsLine = false;
    const QStringList lines = TailLines(aTail, encoding, endsLine);
    static const QRegularExpression dayPattern(QStringLiteral("^\\[\\d{1,2}/\\d{1,2}/\\d{4}\\]$"));
    QString lastDay;
    for (qsizetype i = lines.size() - 1; i >= 0 && lastDay.isEmpty(); --i)
      if (dayPattern.match(lines[i]).hasMatch()) lastDay = lines[i];
    if (!endsLine) text += end;
    if (lastDay != dayLine && !(endsLine && !lines.isEmpty() && lines.last().isEmpty()))
      text += end;
    if (lastDay != dayLine) text += dayLine + end;
  } else {
    text += dayLine + end;
  }
  text += timeText + u'-' + aKind + u'=' + aTitle + end;
  for (const QString& line : aLines)
    text += line + end;
  QByteArray bytes = EncodeText(text, encoding);
  // Only a new file starts with the byte-order mark.
  if (aTail.Size > 0 && encoding == TTextEncoding::Utf8Bom) bytes.remove(0, 3);
  if (aTail.Size > 0 && (encoding == TTextEncoding::Utf16LE || encoding == TTextEncoding::Utf16BE))
    bytes.remove(0, 2);
  return bytes;
}

} // namespace

bool TExceptionLog::Log(const QString& aMessage) {
  FMessage = aMessage;
  tOutcome = TOutcome::NotReached;
  qCCritical(lcErrorLog).noquote().nospace() << aMessage;
  return tOutcome == TOutcome::Written;
}

void AddPendingMessage(const QString& aText) {
  PendingMessages.append(aText);
}

bool WriteLogEntry(const QString& aTitle, const QStringList& aLines, const QString& aFileName,
                   const QString& aKind) {
  try {
    const QDateTime now = LogClock();
    const bool written = AppendToLog(aFileName, [&](const TLogTail& aTail) {
      return ComposeEntry(aTail, now, aTitle, aLines, aKind);
    });
    if (!written) return false;
    PendingMessages.clear();
    return true;
  } catch (...) {
    return false;
  }
}

} // namespace od
