#pragma once
// The od.playback lines the program writes (docs/playback-trace.md), collected while the
// object lives: the category is turned on, its lines are kept here instead of being printed,
// and every other message goes on to the handler that was there before. One at a time.

#include <QByteArray>
#include <QLoggingCategory>
#include <QMutex>
#include <QMutexLocker>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <atomic>
#include <string>

namespace od {

class TPlaybackTrace {
public:
  TPlaybackTrace() {
    Q_ASSERT(!FCurrent);
    FCurrent = this;
    QLoggingCategory::setFilterRules(QStringLiteral("od.playback.debug=true"));
    FPrevious = qInstallMessageHandler(&Collect);
  }
  ~TPlaybackTrace() {
    qInstallMessageHandler(FPrevious);
    QLoggingCategory::setFilterRules(QString());
    FCurrent = nullptr;
  }
  TPlaybackTrace(const TPlaybackTrace&) = delete;
  TPlaybackTrace& operator=(const TPlaybackTrace&) = delete;

  // Every line so far, in order.
  QStringList Lines() const {
    QMutexLocker lock(&FMutex);
    return FLines;
  }
  // The lines of one event ("mark", "jump", "closed"...), in order.
  QStringList Lines(const QString& aEvent) const {
    QStringList lines;
    for (const QString& line : Lines())
      if (line == aEvent || line.startsWith(aEvent + u' ')) lines << line;
    return lines;
  }
  // Every line so far, one a line: for a failure message.
  std::string Text() const { return Lines().join(u'\n').toStdString(); }
  qsizetype Size() const {
    QMutexLocker lock(&FMutex);
    return FLines.size();
  }
  void Clear() {
    QMutexLocker lock(&FMutex);
    FLines.clear();
  }

private:
  static void Collect(QtMsgType aType, const QMessageLogContext& aContext, const QString& aText) {
    TPlaybackTrace* trace = FCurrent;
    if (trace && aContext.category && QByteArray(aContext.category) == "od.playback") {
      QMutexLocker lock(&trace->FMutex);
      trace->FLines.append(aText);
      return;
    }
    if (trace && trace->FPrevious) trace->FPrevious(aType, aContext, aText);
  }

  static inline std::atomic<TPlaybackTrace*> FCurrent = nullptr;
  QtMessageHandler FPrevious = nullptr;
  mutable QMutex FMutex;
  QStringList FLines;
};

} // namespace od
