#include "Messages.h"

#include <QDebug>

namespace {

void Warn(const QString& aText) { qWarning().noquote() << aText; }

TMessageHandler& Handler() {
  static TMessageHandler handler = Warn;
  return handler;
}

} // namespace

void ShowMessage(const QString& aText) { Handler()(aText); }

TMessageHandler SetMessageHandler(TMessageHandler aHandler) {
  TMessageHandler previous = Handler();
  Handler() = aHandler ? std::move(aHandler) : TMessageHandler(Warn);
  return previous;
}
