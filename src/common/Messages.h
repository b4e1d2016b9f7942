#pragma once
// Messages for the user. The core says what went wrong here; the windows show it as a modal
// message box (they install the handler), and tests record what would have been shown.

#include <QString>
#include <functional>

// Shows aText to the user and returns once it has been seen. Without a handler the text goes
// to the program's warning output.
void ShowMessage(const QString& aText);

using TMessageHandler = std::function<void(const QString&)>;
// Installs a handler and returns the one it replaces; an empty handler restores the default.
TMessageHandler SetMessageHandler(TMessageHandler aHandler);
