#!/usr/bin/env bash
# The bash completion of mmrk, as bash-completion loads it, against a folder with a project, a
# video and a chapter list: each case is a command line and the words offered for its last word.
set -u
completion=$1
loader=/usr/share/bash-completion/bash_completion
if [ ! -r "$loader" ]; then
  echo "bash-completion is not installed (scripts/deps.sh installs it): skipped"
  exit 77
fi
# shellcheck disable=SC1090
source "$loader"
# shellcheck disable=SC1090
source "$completion"
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
touch 'Aula 1@Resumo.mmrk' 'Aula 1.mp4' chapters.txt

failures=0
check() { # expected, then the words of the command line (the last one being completed)
  local expected=$1
  shift
  COMP_WORDS=("$@")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMP_LINE="$*"
  COMP_POINT=${#COMP_LINE}
  COMPREPLY=()
  _mmrk mmrk "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
  local got
  got=$(printf '%s\n' "${COMPREPLY[@]}" | sort | paste -sd ' ')
  if [ "$got" != "$expected" ]; then
    echo "FAIL: mmrk ${*:2} -> \"$got\", expected \"$expected\""
    failures=$((failures + 1))
  fi
}

check '--help --version check export new normalize show' mmrk ''
check 'new normalize' mmrk n
check '--help --version' mmrk --
check '--json' mmrk show --
check 'Aula 1@Resumo.mmrk' mmrk check ''
check 'ffmetadata html mpv-edl timestamps webvtt-chapters webvtt-notes xspf' mmrk export x.mmrk --to ''
check 'en-US pt-BR' mmrk export x.mmrk --to html --lang ''
check 'webvtt-chapters webvtt-notes' mmrk export x.mmrk --to webvtt
check '--to' mmrk export x.mmrk --t
check '--force --from' mmrk new video.mp4 --f
check 'Aula 1.mp4 Aula 1@Resumo.mmrk chapters.txt' mmrk new ''
check 'chapters.txt' mmrk new 'Aula 1.mp4' --from ch
check '' mmrk new 'Aula 1.mp4' --name ''
check '' mmrk frobnicate ''
if [ "$failures" -ne 0 ]; then exit 1; fi
echo "all cases offered what they should"
