#pragma once
// Asking the desktop to open a document or an address, or to start a program. Every request is
// a program with an argument list, never a shell command line, so no text from a file can
// change what runs. Nothing is raised; a caller that wants to know how a request went passes
// a completion, called later from the event loop (never inside the call).

#include <QObject>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

namespace od {

// One request to the desktop: start aProgram with aArguments in aFolder (empty: the current
// folder). aVerb is the verb the caller asked for, kept for the record; owner is the window the
// request came from (null from the core), as a message names its parent, for a handler that
// answers near that window.
// done, when set, is told once whether the request went well: false when the program could
// not be started or exited with a failure within ShellWatchMs; true when it exited well, or
// still runs then (it has handed the document to a program that stays open).
struct TShellRequest {
  QString program;
  QStringList arguments;
  QString folder;
  QString verb;
  QObject* owner = nullptr;
  std::function<void(bool aOk)> done = {};
};

// How long a started program is watched for a failure, in milliseconds. The opener (xdg-open)
// hands a document over and exits at once, or waits for the program it started: past this
// time it counts as having opened the document.
constexpr int ShellWatchMs = 5000;

// Opens a document, a folder or a web address with the desktop's opener (xdg-open). The
// opener takes one target, so aParams has nowhere to go; the parameter text "URL", which
// callers pass with web addresses, is only a marker.
void ShellOpen(QObject* aOwner, const QString& aFile, const QString& aParams,
               const QString& aFolder, std::function<void(bool aOk)> aDone = {});
// Starts the program aFile with aParams as its one argument (none when empty) in aFolder.
void ShellRun(QObject* aOwner, const QString& aFile, const QString& aParams, const QString& aFolder,
              const QString& aVerb);

// aUrl without the parameters of a mailto address that ask the mail program to attach a local
// file ("attach=/etc/passwd", which some mail programs honour): "attach" and "attachment", in any
// letter case and encoding. Any other address comes back as it is.
QUrl WithoutMailAttachments(QUrl aUrl);

// The opener's program name ("xdg-open").
extern const QString DesktopOpener;

// The environment of every program started for the user: the desktop's opener (and so what it
// opens), the desktop's tools, the program itself after an update. It is the program's own
// environment, except for the variables the program sets for itself only, which it holds as
// the user's session gave them to the program, set or not, whatever the program has made of
// them since: QT_QPA_PLATFORM (a Qt platform chosen for this program alone) and
// QTWEBENGINE_DISABLE_SANDBOX (set for the web view when the program runs as root). A program
// started from here then runs as it would from the user's session. ShellOpen and ShellRun
// start their programs with it, byte for byte.
QProcessEnvironment UserEnvironment();

// Where requests go. The default starts the program as a child of its own, watched without
// blocking and never killed; tests install a recorder.
using TShellHandler = std::function<void(const TShellRequest&)>;
// Installs a handler and returns the one it replaces; an empty handler restores the default.
TShellHandler SetShellHandler(TShellHandler aHandler);

} // namespace od
