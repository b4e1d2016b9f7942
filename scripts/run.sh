#!/usr/bin/env bash
# Builds the program and shows the bundled demo project. Until the player windows exist, the
# demo is shown with the mmrk tool.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh
cmake -S . -B build >/dev/null
cmake --build build -j"$(nproc)"
build/tools/mmrk/mmrk show "demo/Aula 1@Resumo.mmrk"
