// ovrimo-dezire: the main window, opening the project named by the first argument.
#include "app/CommandLine.h"
#include "app/DesktopBus.h"
#include "app/FileAssociation.h"
#include "app/TPublicityView.h"
#include "app/TfrmOvrimoReader.h"
#include "common/Log.h"
#include "common/Termination.h"
#include "playback/TPasLibVlcPlayer.h"
#include "playback/VideoPlatform.h"
#include "projects/ProjectOpening.h"
#include "update/UpdateWizard.h"
#include "windows/MessageBoxes.h"

#include <QApplication>
#include <cstdio>
#include <malloc.h>

using namespace od;

namespace {

// How long the program's end waits for the project readers: one that is stopping has read its
// whole file at most (64 MB) and is making its copies; past this it is left to the system.
constexpr int kProjectReadersWaitMs = 5000;

} // namespace

int main(int argc, char** argv) {
  // First of all: from here on a termination signal ends the program as a close does (at once,
  // while nothing is open yet), never by the signal itself.
  CatchTerminationSignals();
  // Blocks of 128 KiB and more (the media's packets, libvlc's and the decoders' pictures) are
  // mapped on their own and go back to the system when freed. glibc would otherwise raise that
  // threshold to the largest block freed so far and keep later ones in the heap, where a 1080p
  // video leaves some 8 MB resident that is no longer used.
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
  InstallLogHandler();
  const TCommandLine line = ParseCommandLine(argc, argv);
  switch (line.action) {
  case TCommandLine::Help:
    std::fputs(UsageText().toLocal8Bit().constData(), stdout);
    return 0;
  case TCommandLine::Version:
    std::fputs(VersionText(QStringLiteral(OD_VERSION)).toLocal8Bit().constData(), stdout);
    return 0;
  case TCommandLine::Refuse:
    std::fputs(RefusalText(line.wrongArgument).toLocal8Bit().constData(), stderr);
    return kExitUsage;
  case TCommandLine::Run:
    break;
  }

  // "--platform=offscreen" becomes "-platform offscreen", which Qt reads.
  TQtArguments qtArgs(argc, argv);
  PrepareVideoPlatform();
  PrepareWebEngine();
  QApplication app(qtArgs.argc(), qtArgs.argv());
  SetDesktopIdentity();
  QApplication::setApplicationVersion(QStringLiteral(OD_VERSION));
  // The main window decides when the program ends; the presentation's windows and message
  // boxes closing do not.
  QApplication::setQuitOnLastWindowClosed(false);
  // One program at a time: a running one takes the project, and this one is done.
  TDesktopBus desktopBus;
  if (desktopBus.Claim(line.project) == TDesktopBus::clHandedOver) return 0;
  // A project to play: libvlc gets ready while the windows are built.
  if (!line.project.isEmpty()) TPasLibVlcPlayer::PrepareLibVlc();
  InstallMessageBoxes();
  // The recovery of an update and the windows are put in order before the program ends: a
  // termination signal now waits for them.
  KeepTerminationSignals();
  RecoverInterruptedUpdate();
  if (TerminationAsked()) return 0;

  TfrmOvrimoReader frmOvrimoReader(line.project);
  desktopBus.Serve(&frmOvrimoReader);
  QuitOnTerminationSignals([&frmOvrimoReader] { frmOvrimoReader.close(); });
  // One that came while the window was made: it ends unshown, as a close would end it.
  if (TerminationAsked()) return 0;
  QObject::connect(&frmOvrimoReader, &TfrmOvrimoReader::Closed, &app, &QApplication::quit,
                   Qt::QueuedConnection);
  frmOvrimoReader.show();
  const int code = app.exec();
  // A project's reading abandoned by the close stops within moments, and deletes the copies it
  // made as it does; a script read earlier is being freed. Neither outlives the program.
  WaitForProjectReaders(kProjectReadersWaitMs);
  // An update check or download left behind has had its transfer cancelled and ends by itself;
  // its thread gets a moment for that before the program's globals go.
  WaitForUpdateWorkers(10000);
  return code;
}
