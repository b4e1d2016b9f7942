#!/usr/bin/env bash
# Builds everything and runs every test. With --sanitize, under AddressSanitizer and
# UndefinedBehaviorSanitizer, in a build folder of its own; with --without-web-view, without the
# publicity tab's web view plug-in (as where Qt WebEngine is missing), in a build folder of its own.
set -euo pipefail
cd "$(dirname "$0")/.."

# build/ is scripts/run.sh's too, with the same flags: neither command compiles again what the
# other has built.
build=build
flags=(-DOD_WERROR=ON)
case "${1:-}" in
--sanitize)
  build=build-asan
  flags+=(-DOD_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug)
  export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  ;;
--without-web-view)
  build=build-noweb
  flags+=(-DOD_WEB_VIEW=OFF)
  ;;
esac

scripts/deps.sh clang-format
# The sources keep the committed format: a file that clang-format would change fails the run.
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror
cmake -S . -B "$build" "${flags[@]}" >/dev/null
cmake --build "$build" -j"$(nproc)"
cd "$build"
ctest --output-on-failure -j"$(nproc)" --timeout 300
