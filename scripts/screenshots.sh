#!/usr/bin/env bash
# Takes pictures of the windows with sample content under a virtual X server (Xvfb), into the
# folder given (default build/shots). Needs the build done and xvfb-run installed.
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-build/shots}"
mkdir -p "$out"
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96" \
  build/tests/windows/windows_shots "$out"
