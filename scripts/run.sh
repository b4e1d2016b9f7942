#!/usr/bin/env bash
# Builds the program and starts it on the bundled demo project.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh
cmake -S . -B build >/dev/null
cmake --build build -j"$(nproc)"
echo "Built. The player windows are not there yet; nothing to start."
