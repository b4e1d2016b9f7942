/*
 * Routes messages through one process-wide handler slot, created on first use so that it can be
 * set even from static initialisers; neither call locks it.
 */
#include "Messages.h"

#include <QDebug>

namespace od {

namespace {

TMessageHandler& Handler() {
  static TMessageHandler handler;
  return handler;
}

} // namespace

void ShowMessage(QObject* aParent, TMessageKind aKind, const QString& aText) {
  if (Handler())
    Handler()({aKind, aText, aParent});
  else
    qWarning().noquote() << aText;
}

TMessageHandler SetMessageHandler(TMessageHandler aHandler) {
  TMessageHandler previous = std::move(Handler());
  Handler() = std::move(aHandler);
  return previous;
}

} // namespace od
