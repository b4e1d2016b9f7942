#pragma once
// Messages for the user. The windows say here what the user must know (the core hands its
// failures back to them as results, and never calls this: a box runs an event loop); the
// program installs a handler that shows a modal message box, and tests install a recorder,
// so that no test ever meets a blocking box.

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

// Shows aText to the user and returns once it has been dismissed. Without a handler the text
// goes to the program's warning output.
void ShowMessage(QObject* aParent, TMessageKind aKind, const QString& aText);

using TMessageHandler = std::function<void(const TMessage&)>;
// Installs a handler and returns the one it replaces; an empty handler restores the default.
TMessageHandler SetMessageHandler(TMessageHandler aHandler);

} // namespace od
