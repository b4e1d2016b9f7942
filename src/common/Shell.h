#pragma once
// Asking the desktop to open a document or an address, or to start a program. Every request is
// a program with an argument list, never a shell command line, so no text from a file can
// change what runs. Nothing is reported and nothing is raised.

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

namespace od {

// One request to the desktop: start aProgram with aArguments in aFolder (empty: the current
// folder). aVerb is the verb the caller asked for, kept for the record; owner is the window the
// request came from (null from the core), as a message names its parent, for a handler that
// answers near that window.
struct TShellRequest {
  QString program;
  QStringList arguments;
  QString folder;
  QString verb;
  QObject* owner = nullptr;
};

// Opens a document, a folder or a web address with the desktop's opener (xdg-open). The
// opener takes one target, so aParams has nowhere to go; the parameter text "URL", which
// callers pass with web addresses, is only a marker.
void ShellOpen(QObject* aOwner, const QString& aFile, const QString& aParams,
               const QString& aFolder);
// Starts the program aFile with aParams as its one argument (none when empty) in aFolder.
void ShellRun(QObject* aOwner, const QString& aFile, const QString& aParams, const QString& aFolder,
              const QString& aVerb);

// The opener's program name ("xdg-open").
extern const QString DesktopOpener;

// Where requests go. The default starts the program detached; tests install a recorder.
using TShellHandler = std::function<void(const TShellRequest&)>;
// Installs a handler and returns the one it replaces; an empty handler restores the default.
TShellHandler SetShellHandler(TShellHandler aHandler);

} // namespace od
