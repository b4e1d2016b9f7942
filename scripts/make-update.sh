#!/usr/bin/env bash
# Builds a signed update that the program's "Atualizar" can fetch, or makes the key pair that
# signs updates.
#
#   scripts/make-update.sh keygen SECRET-KEY-FILE
#       Writes a new secret key (keep it off the server and out of the repository) and prints the
#       public key to build the program with (-DOD_UPDATE_PUBLIC_KEY=...).
#
#   scripts/make-update.sh build [--whats-new FILE] [--license FILE] [--control NAME]
#                                INSTALL-TREE VERSION SECRET-KEY-FILE OUT-FOLDER
#       INSTALL-TREE is an installed program (cmake --install build --prefix TREE): every
#       regular file under it becomes part of the update, at its path under the install prefix.
#       OUT-FOLDER (new or empty) receives those files, the control file (default name
#       ovrimoreader32.INF) and its signature (the same name + ".sig"); copy its content into
#       the update folder on the server.
#
# The signing program is update-sign (tools/update-sign); set UPDATE_SIGN to its path when it
# is not in build/tools/update-sign/ or on the PATH.
set -euo pipefail

die() { echo "make-update: $*" >&2; exit 1; }

here=$(cd "$(dirname "$0")/.." && pwd)
sign=${UPDATE_SIGN:-}
if [ -z "$sign" ]; then
  if [ -x "$here/build/tools/update-sign/update-sign" ]; then
    sign=$here/build/tools/update-sign/update-sign
  else
    sign=$(command -v update-sign || true)
  fi
fi
[ -n "$sign" ] && [ -x "$sign" ] || die "update-sign not found (build it: cmake --build build --target update-sign)"

# One value of the control file: a backslash doubled, each line end written "\n".
escape_text() {
  sed -e 's/\r$//' -e 's/\\/\\\\/g' "$1" | awk 'NR > 1 { printf "\\n" } { printf "%s", $0 }'
}

command=${1:-}
shift || true
case "$command" in
keygen)
  [ $# -eq 1 ] || die "usage: make-update.sh keygen SECRET-KEY-FILE"
  "$sign" keygen "$1"
  ;;
build)
  whats_new="" license="" control="ovrimoreader32.INF"
  while [ $# -gt 0 ]; do
    case "$1" in
    --whats-new) whats_new=$2; shift 2 ;;
    --license) license=$2; shift 2 ;;
    --control) control=$2; shift 2 ;;
    --) shift; break ;;
    -*) die "unknown option $1" ;;
    *) break ;;
    esac
  done
  [ $# -eq 4 ] || die "usage: make-update.sh build [options] INSTALL-TREE VERSION SECRET-KEY-FILE OUT-FOLDER"
  tree=$1 version=$2 key=$3 out=$4
  [ -d "$tree" ] || die "$tree is no folder"
  [[ "$version" =~ ^[0-9]+(\.[0-9]+)*$ ]] || die "the version must be numbers joined by dots: $version"
  [[ "$control" =~ ^[A-Za-z0-9._-]+$ ]] || die "bad control file name: $control"
  mkdir -p "$out"
  [ -z "$(ls -A "$out")" ] || die "$out is not empty"
  [ -z "$whats_new" ] || [ -f "$whats_new" ] || die "$whats_new not found"
  [ -z "$license" ] || [ -f "$license" ] || die "$license not found"

  ini=$out/$control
  {
    echo "[Update]"
    echo "Version=$version"
    [ -z "$whats_new" ] || echo "WhatsNew=$(escape_text "$whats_new")"
    [ -z "$license" ] || echo "License=$(escape_text "$license")"
  } > "$ini.tmp"
  n=0
  while IFS= read -r -d '' path; do
    rel=${path#./}
    case "$rel" in
    *$'\n'* | *\\* ) die "a file name the control file cannot hold: $rel" ;;
    esac
    n=$((n + 1))
    mkdir -p "$out/$(dirname "$rel")"
    cp -p "$tree/$rel" "$out/$rel"
    {
      echo
      echo "[File$n]"
      echo "Path=$rel"
      echo "Size=$(stat -c %s "$tree/$rel")"
      echo "SHA256=$(sha256sum < "$tree/$rel" | cut -d' ' -f1)"
      echo "Mode=$(stat -c %a "$tree/$rel")"
    } >> "$ini.tmp"
  done < <(cd "$tree" && find . -type f -print0 | LC_ALL=C sort -z)
  [ -n "$(find "$tree" ! -type f ! -type d -print -quit)" ] &&
    echo "make-update: links and special files under $tree are left out" >&2
  mv "$ini.tmp" "$ini"
  "$sign" sign "$key" "$ini" "$ini.sig"
  echo "make-update: version $version, $n files, in $out"
  ;;
*)
  sed -n '2,20p' "$0" >&2
  exit 2
  ;;
esac
