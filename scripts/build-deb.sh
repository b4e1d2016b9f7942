#!/usr/bin/env bash
# Builds the source package and the binary packages from debian/ as a distribution or a PPA
# does: `dpkg-buildpackage -us -uc` in a fresh clone of the committed tree (in a temporary
# folder, so that nothing of the work tree gets in), then lintian --pedantic on the source and
# binary packages, which fails on any tag that is not overridden. The results go into the
# folder given (default build/deb).
#
# Environment: DEB_BUILD_OPTIONS (nocheck skips building and running the tests, parallel=N),
# DEB_BUILD_PROFILES (pkg.ovrimo-dezire.noweb: no web view), OD_CMAKE_OPTIONS (the build's
# settings, such as -DOD_MAKER_SITE=https://example.org; debian/rules passes them to CMake).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh debhelper
out="$(realpath -m "${1:-build/deb}")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# Readable by all, as a build tree is: a test runs a program of the build as another user.
chmod 0755 "$work"
git clone -q . "$work/ovrimo-dezire"
(
  cd "$work/ovrimo-dezire"
  dpkg-checkbuilddeps
  dpkg-buildpackage -us -uc
)
mkdir -p "$out"
rm -f "$out"/ovrimo-dezire*
cp "$work"/ovrimo-dezire*.{dsc,tar.xz,buildinfo,changes,deb} "$out"/
lintian --pedantic --display-info --display-experimental --tag-display-limit 0 \
  --fail-on error,warning,info,pedantic,experimental "$out"/*.changes
echo "$out:"
ls "$out"
