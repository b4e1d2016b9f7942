#include "playback/VideoPlatform.h"

#include <QtGlobal>
#include <X11/Xlib.h>

namespace od {

void PrepareVideoPlatform() {
  // libvlc's decoders open the display DISPLAY names; Qt's xcb platform opens it too, or the one
  // a -display argument names (then libvlc opens none, or another, and Xlib is thread-safe all
  // the same).
  if (!qEnvironmentVariableIsEmpty("DISPLAY")) XInitThreads();
}

} // namespace od
