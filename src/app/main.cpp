// ovrimo-dezire: presents the project named by the first argument and quits when the
// presentation closes.
#include "common/Messages.h"
#include "common/Termination.h"
#include "playback/VideoPlatform.h"
#include "projects/TfrmManager.h"
#include "script/Progress.h"
#include "windows/MessageBoxes.h"

#include <QApplication>
#include <QFileInfo>
#include <cstdio>
#include <cstring>

namespace {

const char* const kUsage =
    "Usage: ovrimo-dezire PROJECT.mmrk\n"
    "Plays a mark project: the video in the viewer, its marks and notes in the follow-along\n"
    "panel. The program quits when the presentation closes.\n"
    "\n"
    "  --help      this text\n"
    "  --version   the program's version\n"
    "\n"
    "Exit status: 0 after the presentation, 1 when the project cannot be opened, 2 for a\n"
    "wrong command line.\n";

} // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("ovrimo-dezire %s\n", OD_VERSION);
      return 0;
    }
  }

  PrepareVideoPlatform(argc, argv);
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("ovrimo-dezire"));
  QApplication::setApplicationDisplayName(QStringLiteral("Ovrimo Dezire"));
  QApplication::setApplicationVersion(QStringLiteral(OD_VERSION));
  // The presentation decides when the program ends, not the last window closed.
  QApplication::setQuitOnLastWindowClosed(false);
  QuitOnTerminationSignals();
  InstallMessageBoxes();
  SetProcessEventsHook(ProcessEventsExceptInput);

  const QStringList args = QApplication::arguments().mid(1);
  if (args.isEmpty() || args.first().startsWith(u'-')) {
    std::fputs(kUsage, stderr);
    return 2;
  }

  TfrmManager frmManager;
  QObject::connect(&frmManager, &TfrmManager::Closed, &app, &QApplication::quit,
                   Qt::QueuedConnection);
  // A project that cannot be opened has been explained to the user already.
  if (!frmManager.ProjectInc(QFileInfo(args.first()).absoluteFilePath())) {
    std::fprintf(stderr, "ovrimo-dezire: cannot open the project %s\n", qPrintable(args.first()));
    return 1;
  }
  frmManager.ProjectShow(0, true);
  return app.exec();
}
