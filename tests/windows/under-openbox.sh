#!/usr/bin/env bash
# Runs a test program (the arguments) on an X server of its own (Xvfb) with a window manager
# (openbox) framing its windows, as a desktop does: the offscreen platform's frame is two
# pixels wide, openbox's has a title bar. Exits 77 (skipped) when Xvfb or openbox is missing.
set -u
if ! command -v Xvfb >/dev/null 2>&1 || ! command -v openbox >/dev/null 2>&1; then
  echo "Xvfb or openbox is not installed (Debian: xvfb openbox): skipped"
  exit 77
fi
work=$(mktemp -d) || exit 1
xvfb=
openbox=
cleanup() {
  for pid in $openbox $xvfb; do
    kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  done
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 143' TERM INT

. "$(dirname "$0")/start-xvfb.sh"

# openbox runs the program once it manages the screen, and ends when the program has; what
# the program writes is shown once openbox is gone, without openbox's own messages.
mkdir -m 700 "$work/home"
{
  echo '#!/usr/bin/env bash'
  printf 'cd %q || exit 1\n' "$PWD"
  printf 'env QT_QPA_PLATFORM=xcb HOME=%q XDG_CONFIG_HOME=%q XDG_CACHE_HOME=%q' \
    "$work/home" "$work/home/config" "$work/home/cache"
  printf ' XDG_DATA_HOME=%q XDG_STATE_HOME=%q XDG_RUNTIME_DIR=%q' \
    "$work/home/data" "$work/home/state" "$work/home"
  printf ' %q' "$@"
  printf ' >%q 2>&1\necho $? >%q\nopenbox --exit\n' "$work/output" "$work/status"
} >"$work/run"
chmod +x "$work/run"
HOME="$work/home" XDG_CONFIG_HOME="$work/home/config" openbox --sm-disable --startup "$work/run" \
  >"$work/openbox.log" 2>&1 &
openbox=$!
wait "$openbox"
openbox=
[ -f "$work/output" ] && cat "$work/output"
if [ ! -s "$work/status" ]; then
  echo "openbox ended before the program did:"; cat "$work/openbox.log"; exit 1
fi
exit "$(cat "$work/status")"
