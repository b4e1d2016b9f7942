#!/usr/bin/env bash
# Takes pictures of the windows with sample content under a virtual X server (Xvfb), into the
# folder given (default build/shots): one folder per screen density and language, e.g.
# build/shots/144dpi-en-us. Needs the build done (windows_shots, presentation_shots) and
# xvfb-run installed.
#
# presentation_shots plays the demo project: the viewer with a video frame (drawn by the
# program's video surface), with what a command did over the video (in and out of full
# screen), with its context menu, its audio tracks menu, the speed shown beside the volume and
# with the stand-in animation, the table of keys (F1) in and out of full screen, and the panel
# on both pages; then the lesson opened again: the bar
# offering to go on where it was left (viewer-resume) and the panel with a mark seen
# (demo-panel-seen).
# It runs under a window manager (openbox), which full screen needs. Its settings, the lessons
# it remembers (and the picture it saves) go to folders of their own. mainwin_shots draws the main window's five tabs
# with the demo project open.
#
# layout_shots starts the main window on the demo project as a user does, on a 1366x768 screen
# with a window manager (openbox) framing the windows and no position files, and pictures the
# whole screen: the presentation as laid out, the details window, the slide viewer and the main
# window back after the end (build/shots/1366x768-144dpi-pt-br, ...).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh xvfb x11-xserver-utils x11-utils openbox
out="${1:-build/shots}"
# Qt takes the screen density from the X resource Xft.dpi, as a desktop sets it; Xvfb has none
# (and -noreset keeps the resource once xrdb has gone).
for dpi in 96 144; do
  for lang in 0:pt-br 1:en-us; do
    dir="$out/${dpi}dpi-${lang#*:}"
    mkdir -p "$dir"
    XDG_CONFIG_HOME="$(mktemp -d)" XDG_STATE_HOME="$(mktemp -d)" QT_QPA_PLATFORM=xcb \
      xvfb-run -a -s "-noreset -dpi $dpi -screen 0 1920x1200x24" \
      sh -c 'echo "Xft.dpi: $1" | xrdb -nocpp -merge &&
             build/tests/windows/windows_shots "$2" "$3" &&
             build/tests/app/mainwin_shots "$2" "$3" || exit 1
             openbox & wm=$!
             for i in $(seq 50); do
               xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
               sleep 0.1
             done
             build/tests/projects/presentation_shots "$2" "$3"; status=$?
             kill "$wm"; exit "$status"' \
      shots "$dpi" "$dir" "${lang%%:*}"
  done
done

# The layout on a laptop's screen, framed by a window manager.
for dpi in 96 144; do
  for lang in 0:pt-br 1:en-us; do
    dir="$out/1366x768-${dpi}dpi-${lang#*:}"
    mkdir -p "$dir"
    XDG_CONFIG_HOME="$(mktemp -d)" XDG_STATE_HOME="$(mktemp -d)" QT_QPA_PLATFORM=xcb \
      xvfb-run -a -s "-noreset -dpi $dpi -screen 0 1366x768x24" \
      sh -c 'echo "Xft.dpi: $1" | xrdb -nocpp -merge || exit 1
             openbox & wm=$!
             for i in $(seq 50); do
               xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
               sleep 0.1
             done
             build/tests/app/layout_shots "$2" "$3"; status=$?
             kill "$wm"; exit "$status"' \
      shots "$dpi" "$dir" "${lang%%:*}"
  done
done

# The pictures that the metainfo shows in software centres (desktop/app.metainfo.xml.in) are
# some of these, named by their folder and file here: publish the output folder at the
# metainfo's screenshots address (OD_SCREENSHOTS_URL, by default <home page>/screenshots).
status=0
for picture in $(sed -n 's|.*<image[^>]*>@OD_METAINFO_SCREENSHOTS@/\(.*\)</image>.*|\1|p' \
                   desktop/app.metainfo.xml.in); do
  if [ -f "$out/$picture" ]; then
    echo "metainfo: $out/$picture"
  else
    echo "The metainfo shows $picture, which this script did not make" >&2
    status=1
  fi
done
exit "$status"
