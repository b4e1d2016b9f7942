// The reference for the start-up benchmark: a bare libvlc program that plays one file with the
// options the program's player uses headless (dummy video and audio outputs) and prints
// "picture" on its error output at the first play time, then waits to be ended, as the program
// does, so that its peak memory can be read then; it ends by itself a minute later.
//
//   startup_bare_vlc MEDIA

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vlc/vlc.h>

namespace od {

namespace {
std::atomic<bool> gTime{false};

void OnTime(const libvlc_event_t*, void*) {
  gTime = true;
}
} // namespace

} // namespace od

using namespace od;

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs("Usage: startup_bare_vlc MEDIA\n", stderr);
    return 64;
  }
  const char* args[] = {"--ignore-config",
                        "--no-video-title-show",
                        "--no-snapshot-preview",
                        "--no-stats",
                        "--no-osd",
                        "--vout=vdummy",
                        "--aout=adummy",
                        "--no-disable-screensaver"};
  const auto start = std::chrono::steady_clock::now();
  const auto ms = [start] {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
  };
  libvlc_instance_t* vlc = libvlc_new(int(sizeof args / sizeof *args), args);
  if (!vlc) return 1;
  std::fprintf(stderr, "instance %.1f ms\n", ms());
  libvlc_media_t* media = libvlc_media_new_path(vlc, argv[1]);
  libvlc_media_player_t* player = libvlc_media_player_new_from_media(media);
  libvlc_media_release(media);
  libvlc_event_attach(libvlc_media_player_event_manager(player), libvlc_MediaPlayerTimeChanged,
                      OnTime, nullptr);
  libvlc_media_player_play(player);
  for (int i = 0; i < 20000 && !gTime; ++i)
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  // The marker is "picture": the failure says something else.
  std::fprintf(stderr, gTime ? "picture %.1f ms\n" : "no play time after %.1f ms\n", ms());
  std::fflush(stderr);
  if (gTime) std::this_thread::sleep_for(std::chrono::minutes(1));
  libvlc_event_detach(libvlc_media_player_event_manager(player), libvlc_MediaPlayerTimeChanged,
                      OnTime, nullptr);
  libvlc_media_player_stop(player);
  libvlc_media_player_release(player);
  libvlc_release(vlc);
  return gTime ? 0 : 1;
}
