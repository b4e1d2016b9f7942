#include "windows/Messages.h"

#include <QApplication>
#include <QMessageBox>

namespace {
TMessageHandler& Handler() {
  static TMessageHandler handler;
  return handler;
}

void ShowMessageBox(const TMessage& aMessage) {
  QMessageBox::Icon icon = QMessageBox::Information;
  if (aMessage.kind == TMessageKind::Warning) icon = QMessageBox::Warning;
  if (aMessage.kind == TMessageKind::Error) icon = QMessageBox::Critical;
  QString title = QApplication::applicationDisplayName();
  if (title.isEmpty()) title = QStringLiteral("Ovrimo Dezire");
  QMessageBox box(icon, title, aMessage.text, QMessageBox::Ok, aMessage.parent);
  box.exec();
}
} // namespace

void ShowMessage(QWidget* aParent, TMessageKind aKind, const QString& aText) {
  const TMessage message{aKind, aText, aParent};
  if (Handler())
    Handler()(message);
  else
    ShowMessageBox(message);
}

TMessageHandler SetMessageHandler(TMessageHandler aHandler) {
  TMessageHandler previous = std::move(Handler());
  Handler() = std::move(aHandler);
  return previous;
}
