#!/usr/bin/env bash
# Builds a signed update that the program's "Atualizar" can fetch, or makes the key pair that
# signs updates.
#
#   scripts/make-update.sh keygen SECRET-KEY-FILE
#       Writes a new secret key (keep it off the server and out of the repository) and prints the
#       public key to build the program with (-DOD_UPDATE_PUBLIC_KEY=...).
#
#   scripts/make-update.sh build [--whats-new FILE] [--license FILE] [--control NAME]
#                                [--product NAME] [--arch NAME]
#                                INSTALL-TREE VERSION SECRET-KEY-FILE OUT-FOLDER
#       INSTALL-TREE is an installed program (cmake --install build --prefix TREE): every
#       regular file under it becomes part of the update, at its path under the install prefix.
#       OUT-FOLDER (new or empty) receives those files, the control file (default name
#       ovrimoreader32.INF) and its signature (the same name + ".sig"); copy its content into
#       the update folder on the server. The control file names what the update is for, and
#       the program refuses an update made for anything else: the product (default
#       ovrimo-dezire), the channel (the control file's name without its extension) and the
#       architecture (default: this machine's, as dpkg names it).
#       What the program would refuse is refused here, with the reason: a version part longer
#       than 9 digits, a control file over 1 MiB, a file over 1 GiB, a file name with a control
#       character or a backslash or that is not UTF-8.
#
# The signing program is update-sign (tools/update-sign); set UPDATE_SIGN to its path when it
# is not in build/tools/update-sign/ or on the PATH.
set -euo pipefail

# The output folder once this run has started filling it: emptied again on a failure.
made=""
die() {
  echo "make-update: $*" >&2
  [ -z "$made" ] || find "$made" -mindepth 1 -delete
  exit 1
}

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
  whats_new="" license="" control="ovrimoreader32.INF" product="ovrimo-dezire"
  arch=$(dpkg --print-architecture 2>/dev/null || uname -m)
  while [ $# -gt 0 ]; do
    case "$1" in
    --whats-new) whats_new=$2; shift 2 ;;
    --license) license=$2; shift 2 ;;
    --control) control=$2; shift 2 ;;
    --product) product=$2; shift 2 ;;
    --arch) arch=$2; shift 2 ;;
    --) shift; break ;;
    -*) die "unknown option $1" ;;
    *) break ;;
    esac
  done
  [ $# -eq 4 ] || die "usage: make-update.sh build [options] INSTALL-TREE VERSION SECRET-KEY-FILE OUT-FOLDER"
  tree=$1 version=$2 key=$3 out=$4
  [ -d "$tree" ] || die "$tree is no folder"
  [[ "$version" =~ ^[0-9]{1,9}(\.[0-9]{1,9})*$ ]] ||
    die "the version must be numbers of at most 9 digits joined by dots: $version"
  [[ "$control" =~ ^[A-Za-z0-9._-]+$ ]] || die "bad control file name: $control"
  [[ "$product" =~ ^[A-Za-z0-9._-]+$ ]] || die "bad product name: $product"
  [[ "$arch" =~ ^[A-Za-z0-9._-]+$ ]] || die "bad architecture name: $arch"
  mkdir -p "$out"
  [ -z "$(ls -A "$out")" ] || die "$out is not empty"
  made=$out
  [ -z "$whats_new" ] || [ -f "$whats_new" ] || die "$whats_new not found"
  [ -z "$license" ] || [ -f "$license" ] || die "$license not found"

  ini=$out/$control
  {
    echo "[Update]"
    echo "Product=$product"
    echo "Channel=${control%.*}"
    echo "Architecture=$arch"
    echo "Version=$version"
    [ -z "$whats_new" ] || echo "WhatsNew=$(escape_text "$whats_new")"
    [ -z "$license" ] || echo "License=$(escape_text "$license")"
  } > "$ini.tmp"
  n=0
  while IFS= read -r -d '' path; do
    rel=${path#./}
    # The program takes a path only as UTF-8 without control characters or backslashes.
    if [[ "$rel" =~ [[:cntrl:]] || "$rel" == *\\* ]] ||
      ! printf '%s' "$rel" | iconv -f UTF-8 -t UTF-8 >/dev/null 2>&1; then
      die "a file name the program cannot take (a control character, a backslash or not UTF-8): $(printf '%q' "$rel")"
    fi
    [ "$(stat -c %s "$tree/$rel")" -le $((1024 * 1024 * 1024)) ] || die "larger than 1 GiB: $rel"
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
  [ "$(stat -c %s "$ini.tmp")" -le $((1024 * 1024)) ] ||
    die "the control file would be larger than 1 MiB (what's new, the license or too many files)"
  mv "$ini.tmp" "$ini"
  "$sign" sign "$key" "$ini" "$ini.sig" || die "the control file could not be signed"
  echo "make-update: version $version, $n files, in $out"
  ;;
*)
  sed -n '/^set -euo/q;2,$p' "$0" >&2
  exit 2
  ;;
esac
