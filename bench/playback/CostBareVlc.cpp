// The reference for the cost benchmark: a bare libvlc program that plays one file into an X
// window of its own of WIDTHxHEIGHT pixels with libvlc's default outputs, pauses it at a given
// time, and stays paused until it is ended. It prints "playing" on its error output at the first
// play time and "paused" once paused.
//
//   cost_bare_vlc MEDIA PAUSE_MS WIDTH HEIGHT

#include <X11/Xlib.h>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vlc/vlc.h>

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fputs("Usage: cost_bare_vlc MEDIA PAUSE_MS WIDTH HEIGHT\n", stderr);
    return 64;
  }
  const long pauseMs = std::atol(argv[2]);
  Display* display = XOpenDisplay(nullptr);
  if (!display) return 1;
  const Window window =
      XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, unsigned(std::atoi(argv[3])),
                          unsigned(std::atoi(argv[4])), 0, 0, 0);
  XMapWindow(display, window);
  XFlush(display);
  // The options the program's player gives libvlc when it shows the video.
  const char* args[] = {"--ignore-config", "--no-video-title-show", "--no-snapshot-preview",
                        "--no-stats", "--no-osd"};
  libvlc_instance_t* vlc = libvlc_new(sizeof args / sizeof *args, args);
  if (!vlc) return 1;
  libvlc_media_t* media = libvlc_media_new_path(vlc, argv[1]);
  libvlc_media_player_t* player = libvlc_media_player_new_from_media(media);
  libvlc_media_release(media);
  libvlc_media_player_set_xwindow(player, uint32_t(window));
  libvlc_media_player_play(player);
  bool told = false;
  while (libvlc_media_player_get_time(player) < pauseMs) {
    if (!told && libvlc_media_player_get_time(player) > 0) {
      std::fputs("playing\n", stderr);
      told = true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  libvlc_media_player_set_pause(player, 1);
  std::fputs("paused\n", stderr);
  // Until the benchmark ends it.
  for (;;)
    std::this_thread::sleep_for(std::chrono::seconds(1));
}
