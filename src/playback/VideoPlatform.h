#pragma once

namespace od {

// Readies the process for video before the QApplication is made: call it first thing in main.
//
// libvlc 3 draws only into X11 windows, so when the user chose no Qt platform (neither
// QT_QPA_PLATFORM nor -platform) and an X display is there, Qt's xcb platform is chosen; under
// Wayland that runs through XWayland. An explicit choice such as "offscreen" is kept. With xcb,
// Xlib is made thread-safe before anything opens the display, as libvlc's video outputs need.
void PrepareVideoPlatform(int aArgc, char** aArgv);

} // namespace od
