#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need, when any is missing.
# Runs as root, or through sudo. Fetches nothing but Debian's packages.
set -euo pipefail

packages=(
  cmake g++ make pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools libgl-dev
  qt6-wayland
  qt6-translations-l10n
  libvlc-dev libvlc-bin vlc-plugin-base vlc-plugin-video-output libx11-dev
  libavformat-dev libavcodec-dev libswscale-dev libavutil-dev
  libgtest-dev googletest libbenchmark-dev
  libcurl4-openssl-dev libsodium-dev python3-pyftpdlib
  qt6-webengine-dev
  libqt6svg6 librsvg2-bin
  xdg-utils shared-mime-info libfile-mimeinfo-perl desktop-file-utils appstream dpkg-dev
  help2man lintian bash-completion
  mpv ffmpeg mkvtoolnix
  dbus-daemon
  pulseaudio pulseaudio-utils
  libglib2.0-dev
  xvfb xauth openbox
)
# Recommended packages come too, as on a desktop install: libvlc's codecs and Qt's fonts and
# platform plugins are among them (qt6-wayland: Qt's platform for a Wayland session, which the
# program runs on natively). FFmpeg's libraries (libav*-dev, the ones libvlc decodes with)
# decode the lesson's small pictures. mpv and ffmpeg read what "mmrk export" writes in the tests;
# mkvextract (mkvtoolnix) gives "mmrk new" Matroska chapters to read. help2man makes the manual
# pages and rsvg-convert (librsvg2-bin) draws the icon's pictures; lintian checks the packages
# and bash-completion loads mmrk's completion in the tests;
# GLib (libglib2.0-dev) reads back the list of recently used files the program writes.
# PulseAudio (pulseaudio, pactl from pulseaudio-utils) takes a test's sound in a daemon of the
# test's own, whose streams show what the desktop's mixer shows of the program.
# xvfb-run (xvfb, with xauth for its cookie) runs the player where there is no display: the line
# scripts/run.sh prints then, which needs no window manager (scripts/screenshots.sh asks for its
# own).
# Extra packages for a caller that needs more (the fuzz, screenshot and package scripts).
packages+=("$@")

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing Debian packages: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
