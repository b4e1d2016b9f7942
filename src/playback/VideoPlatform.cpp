#include "playback/VideoPlatform.h"

#include <QByteArray>
#include <X11/Xlib.h>
#include <cstring>

namespace od {

void PrepareVideoPlatform(int aArgc, char** aArgv) {
  // The platform the user chose, on the command line or in the environment.
  QByteArray platform = qgetenv("QT_QPA_PLATFORM");
  for (int i = 1; i + 1 < aArgc; ++i)
    if (std::strcmp(aArgv[i], "-platform") == 0 || std::strcmp(aArgv[i], "--platform") == 0)
      platform = aArgv[i + 1];
  if (platform.isEmpty() && !qEnvironmentVariableIsEmpty("DISPLAY")) {
    platform = "xcb";
    qputenv("QT_QPA_PLATFORM", platform);
  }
  // libvlc's video outputs call Xlib from their own threads.
  if (platform.startsWith("xcb")) XInitThreads();
}

} // namespace od
