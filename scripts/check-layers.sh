#!/usr/bin/env bash
# Fails when a source file includes a header of a layer above its own. The layers, from the
# bottom: common < script < marks < projects (the open-project list) < windows < playback <
# presentation < update < app; the updater itself uses only common and windows, and tools/mmrk
# stands on the core. The thumbnailer's decoder (playback/ThumbnailDecoder) stands on nothing of
# the program's, FFmpeg and Qt Gui alone, so that mmrk uses it for the study sheet's pictures. Includes are the quoted ones that name a folder of src/
# ("script/TManager.h"); a file may include its own layer and any below it.
#
#   scripts/check-layers.sh [ROOT]     ROOT: the tree to look at (default: this repository)
set -euo pipefail
root=${1:-"$(dirname "$0")/.."}
cd "$root"

find src tools -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.in' \) -print0 2>/dev/null |
  xargs -0 -r awk '
    # The layer of a path inside src/ (or tools/), as a rank; -1 for anything else.
    function rank(p) {
      if (p ~ /^common\//) return 0
      if (p ~ /^script\//) return 1
      if (p ~ /^marks\//) return 2
      if (p ~ /^projects\//) return 3
      if (p ~ /^windows\//) return 4
      if (p ~ /^playback\/ThumbnailDecoder\.(h|cpp)$/) return 0
      if (p ~ /^playback\//) return 5
      if (p ~ /^presentation\//) return 6
      if (p ~ /^update\//) return 7
      if (p ~ /^app\//) return 8
      if (p ~ /^mmrk\//) return 3 # over the core: up to the open-project list
      return -1
    }
    FNR == 1 {
      inner = FILENAME
      sub(/^(src|tools)\//, "", inner)
      own = rank(inner)
      if (own >= 0) checked++
    }
    own >= 0 && /^[[:space:]]*#[[:space:]]*include[[:space:]]+"/ {
      header = $0
      sub(/^[^"]*"/, "", header)
      sub(/".*$/, "", header)
      if (rank(header) > own) {
        printf "%s includes \"%s\", a layer above its own\n", FILENAME, header > "/dev/stderr"
        failed = 1
      }
    }
    END {
      if (checked == 0) { print "no sources found" > "/dev/stderr"; exit 1 }
      if (failed) { print "layer check failed: see "Layout" in the README" > "/dev/stderr"; exit 1 }
      printf "layer check: %d files, every include goes down\n", checked
    }'
