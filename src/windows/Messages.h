#pragma once
// Messages to the user. Every window reports through here rather than opening a message box
// itself, so that tests can install a recorder and never meet a blocking modal box.

#include <QString>
#include <functional>

class QWidget;

enum class TMessageKind { Information, Warning, Error };

struct TMessage {
  TMessageKind kind;
  QString text;
  QWidget* parent; // the window the message belongs to; may be null
};

// Shows aText to the user; returns when the user has dismissed it (with the default handler).
void ShowMessage(QWidget* aParent, TMessageKind aKind, const QString& aText);

// Where messages go. The default shows a modal QMessageBox titled with the application's
// display name.
using TMessageHandler = std::function<void(const TMessage&)>;
// Installs a handler and returns the one it replaces; an empty handler restores the default.
TMessageHandler SetMessageHandler(TMessageHandler aHandler);
