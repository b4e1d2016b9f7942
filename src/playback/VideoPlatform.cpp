#include "playback/VideoPlatform.h"

#include <QByteArray>
#include <X11/Xlib.h>
#include <cstring>

void PrepareVideoPlatform(int aArgc, char** aArgv) {
  bool chosen = !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
  for (int i = 1; i < aArgc && !chosen; ++i)
    chosen = std::strcmp(aArgv[i], "-platform") == 0 || std::strcmp(aArgv[i], "--platform") == 0 ||
             std::strncmp(aArgv[i], "-platform=", 10) == 0;
  if (!chosen && !qEnvironmentVariableIsEmpty("DISPLAY")) qputenv("QT_QPA_PLATFORM", "xcb");
  if (qgetenv("QT_QPA_PLATFORM").startsWith("xcb")) XInitThreads();
}
