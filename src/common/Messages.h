#pragma once
// Messages for the user. The windows say here what the user must know (the core hands its
// failures back to them as results, and never calls this); the program installs a handler that
// shows a message box, and tests install a recorder.

#include <QString>
#include <functional>

class QObject;

namespace od {

enum class TMessageKind { Information, Warning, Error };

struct TMessage {
  TMessageKind kind;
  QString text;
  QObject* parent; // the window the message belongs to; may be null
};

// Shows aText (plain text) to the user and returns at once: the box stays until the user
// dismisses it or its window goes. Without a handler the text goes to the program's warning
// output.
void ShowMessage(QObject* aParent, TMessageKind aKind, const QString& aText);

using TMessageHandler = std::function<void(const TMessage&)>;
// Installs a handler and returns the one it replaces; an empty handler restores the default.
TMessageHandler SetMessageHandler(TMessageHandler aHandler);

} // namespace od
