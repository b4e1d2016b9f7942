#!/usr/bin/env bash
# Takes pictures of the windows with sample content under a virtual X server (Xvfb), into the
# folder given (default build/shots): one folder per screen density and language, e.g.
# build/shots/144dpi-en-us. Needs the build done (windows_shots, presentation_shots) and
# xvfb-run installed.
#
# presentation_shots plays the demo project: the viewer with a video frame (xcb draws the video
# into a window of its own) and with the stand-in animation, and the panel on both pages. Its
# settings go to a folder of their own. mainwin_shots draws the main window's five tabs with the
# demo project open.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh xvfb x11-xserver-utils
out="${1:-build/shots}"
# Qt takes the screen density from the X resource Xft.dpi, as a desktop sets it; Xvfb has none
# (and -noreset keeps the resource once xrdb has gone).
for dpi in 96 144; do
  for lang in 0:pt-br 1:en-us; do
    dir="$out/${dpi}dpi-${lang#*:}"
    mkdir -p "$dir"
    XDG_CONFIG_HOME="$(mktemp -d)" QT_QPA_PLATFORM=xcb \
      xvfb-run -a -s "-noreset -dpi $dpi -screen 0 1920x1200x24" \
      sh -c 'echo "Xft.dpi: $1" | xrdb -nocpp -merge &&
             build/tests/windows/windows_shots "$2" "$3" &&
             build/tests/app/mainwin_shots "$2" "$3" &&
             exec build/tests/projects/presentation_shots "$2" "$3"' \
      shots "$dpi" "$dir" "${lang%%:*}"
  done
done
