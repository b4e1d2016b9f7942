#!/usr/bin/env bash
# Builds the program and shows the bundled demo project with it. Without a display, says how
# to run it under a virtual X server instead.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh
# The configuration scripts/test.sh makes (warnings as errors): build/ is shared, so neither
# command compiles again what the other has built.
cmake -S . -B build -DOD_WERROR=ON >/dev/null
# Only the program and what it loads (its language files, the web view plug-in): the tests and
# the benchmarks are scripts/test.sh's.
cmake --build build -j"$(nproc)" --target ovrimo-dezire
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display here: the player needs one. Under a virtual X server:"
  echo "  xvfb-run -a -s '-screen 0 1280x800x24' build/src/app/ovrimo-dezire \"demo/Aula 1@Resumo.mmrk\""
  exit 0
fi
exec build/src/app/ovrimo-dezire "demo/Aula 1@Resumo.mmrk"
