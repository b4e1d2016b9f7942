#!/usr/bin/env bash
# Builds the script store's fuzz target with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) in build-fuzz/ and runs it.
#   scripts/fuzz.sh [seconds] [extra libFuzzer options...]     (default: 600 seconds)
# Findings (crashing inputs) land in build-fuzz/findings/; the corpus grows in
# build-fuzz/corpus/, seeded from fuzz/script/seeds/. One process, one core.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-600}"
shift || true

scripts/deps.sh clang
cmake -S fuzz -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz -j2 --target script_fuzz
mkdir -p build-fuzz/corpus build-fuzz/findings
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
exec build-fuzz/script_fuzz build-fuzz/corpus fuzz/script/seeds \
  -max_total_time="$seconds" -artifact_prefix=build-fuzz/findings/ \
  -dict=fuzz/script/script.dict -print_final_stats=1 "$@"
