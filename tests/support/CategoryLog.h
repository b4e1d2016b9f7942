#pragma once
// The messages of one logging category while the object lives (one such object at a time); the
// rest go on as before.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace od {

class TCategoryLog {
public:
  explicit TCategoryLog(const char* aCategory) : FCategory(aCategory) {
    FCurrent = this;
    FPrevious = qInstallMessageHandler(&Collect);
  }
  ~TCategoryLog() {
    qInstallMessageHandler(FPrevious);
    FCurrent = nullptr;
  }
  TCategoryLog(const TCategoryLog&) = delete;
  TCategoryLog& operator=(const TCategoryLog&) = delete;

  QStringList lines;
  QString Text() const { return lines.join(u'\n'); }

private:
  static void Collect(QtMsgType aType, const QMessageLogContext& aContext, const QString& aText) {
    if (aContext.category && FCurrent->FCategory == aContext.category)
      FCurrent->lines << aText;
    else if (FCurrent->FPrevious)
      FCurrent->FPrevious(aType, aContext, aText);
  }
  static inline TCategoryLog* FCurrent = nullptr;
  QByteArray FCategory;
  QtMessageHandler FPrevious = nullptr;
};

} // namespace od
