#include "MessageBoxes.h"

#include "common/Messages.h"

#include <QApplication>
#include <QMessageBox>

namespace od {

void InstallMessageBoxes() {
  SetMessageHandler([](const TMessage& aMessage) {
    QMessageBox::Icon icon = QMessageBox::Information;
    if (aMessage.kind == TMessageKind::Warning) icon = QMessageBox::Warning;
    if (aMessage.kind == TMessageKind::Error) icon = QMessageBox::Critical;
    QString title = QApplication::applicationDisplayName();
    if (title.isEmpty()) title = QStringLiteral("Ovrimo Dezire");
    QMessageBox box(icon, title, aMessage.text, QMessageBox::Ok,
                    qobject_cast<QWidget*>(aMessage.parent));
    box.setTextFormat(Qt::PlainText); // messages quote names and paths from projects
    box.exec();
  });
}

} // namespace od
