#pragma once

namespace od {

// Readies the process for video before the QApplication is made: call it first thing in main.
//
// The program draws its pictures itself, on whatever Qt platform the session gives (X11, native
// Wayland, offscreen), and chooses none: the user's choice (QT_QPA_PLATFORM, -platform) or Qt's
// own stands, and nothing of it is put into the environment that the programs the player opens
// inherit. libvlc still opens X11 displays of its own from its decoder threads (its VDPAU video
// decoder, tried on every H.264 or MPEG video where an X display is there), so where one may
// be (DISPLAY is set) Xlib is made thread-safe before anything opens it.
void PrepareVideoPlatform();

} // namespace od
