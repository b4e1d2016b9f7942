#include "Shell.h"

#include <QProcess>

namespace od {

const QString DesktopOpener = QStringLiteral("xdg-open");

namespace {

void StartDetached(const TShellRequest& aRequest) {
  QProcess::startDetached(aRequest.program, aRequest.arguments, aRequest.folder);
}

TShellHandler& Handler() {
  static TShellHandler handler = StartDetached;
  return handler;
}

void Send(const TShellRequest& aRequest) {
  try {
    Handler()(aRequest);
  } catch (...) {
    // The desktop's answer is not ours to report.
  }
}

} // namespace

void ShellOpen(QObject* aOwner, const QString& aFile, const QString& aParams,
               const QString& aFolder) {
  const QString verb =
      aParams.isEmpty() || aFolder.isEmpty() ? QStringLiteral("open") : QStringLiteral("Open");
  Send({DesktopOpener, {aFile}, aParams.isEmpty() ? QString() : aFolder, verb, aOwner});
}

void ShellRun(QObject* aOwner, const QString& aFile, const QString& aParams, const QString& aFolder,
              const QString& aVerb) {
  if (aParams.isEmpty())
    Send({aFile, {}, QString(), aVerb, aOwner});
  else
    Send({aFile, {aParams}, aFolder, aVerb, aOwner});
}

TShellHandler SetShellHandler(TShellHandler aHandler) {
  TShellHandler previous = Handler();
  Handler() = aHandler ? std::move(aHandler) : TShellHandler(StartDetached);
  return previous;
}

} // namespace od
