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
    // A box of its own on the heap, shown without an event loop of its own: nothing on the
    // caller's stack waits for it, so its window (and the box with it) may go at any moment.
    // Its text comes from projects and file names: plain text, never markup.
    auto* parent = qobject_cast<QWidget*>(aMessage.parent);
    auto* box = new QMessageBox(icon, title, aMessage.text, QMessageBox::Ok,
                                parent ? parent->window() : nullptr);
    box->setObjectName(QStringLiteral("messageBox"));
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    box->show();
  });
}

} // namespace od
