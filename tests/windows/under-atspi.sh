#!/usr/bin/env bash
# Runs the AT-SPI check (the arguments: the checker, then the program it drives) on an X server
# of its own (Xvfb) with a session bus and an accessibility bus of their own, as a desktop with
# a screen reader has them. Exits 77 (skipped) when Xvfb, the accessibility bus or Python's
# AT-SPI bindings are missing.
set -u
launcher=/usr/libexec/at-spi-bus-launcher
if ! command -v Xvfb >/dev/null 2>&1 || ! command -v dbus-run-session >/dev/null 2>&1 ||
  [ ! -x "$launcher" ] || ! /usr/bin/python3 -c 'import pyatspi' 2>/dev/null; then
  echo "Xvfb, dbus, at-spi2-core or python3-pyatspi is not installed: skipped"
  exit 77
fi
work=$(mktemp -d) || exit 1
xvfb=
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 143' TERM INT

. "$(dirname "$0")/start-xvfb.sh"
mkdir -m 700 "$work/home"
# Qt speaks AT-SPI once the bus says a screen reader is on, or always with this variable; the
# bus launcher ends with the session.
env QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 \
  HOME="$work/home" XDG_CONFIG_HOME="$work/home/config" XDG_CACHE_HOME="$work/home/cache" \
  XDG_DATA_HOME="$work/home/data" XDG_STATE_HOME="$work/home/state" \
  XDG_RUNTIME_DIR="$work/home" \
  dbus-run-session -- bash -c '"$0" --launch-immediately & launcher=$!
    "$@"; status=$?
    kill $launcher 2>/dev/null
    exit $status' "$launcher" /usr/bin/python3 "$@"
