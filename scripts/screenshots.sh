#!/usr/bin/env bash
# Takes pictures of the windows with sample content under a virtual X server (Xvfb), into the
# folder given (default build/shots). Needs the build done and xvfb-run installed.
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-build/shots}"
mkdir -p "$out"
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96" \
  build/tests/windows/windows_shots "$out"

# The presentation over the demo project: the viewer with a video frame (xcb draws the video
# into a window of its own) and with the stand-in animation, and the panel on both pages; in
# Portuguese and English, at 96 and 144 dpi. Settings go to a folder of their own.
for dpi in 96 144; do
  for language in 0 1; do
    mkdir -p "$out/presentation-$dpi"
    XDG_CONFIG_HOME="$(mktemp -d)" QT_FONT_DPI=$dpi QT_QPA_PLATFORM=xcb \
      xvfb-run -a -s "-screen 0 1600x1200x24 -dpi $dpi" \
      build/tests/projects/presentation_shots "$out/presentation-$dpi" $language
  done
done
