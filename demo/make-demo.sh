#!/usr/bin/env bash
# Makes the demo projects: two short videos with a running clock, three slide pictures, a
# text file and the two project files that link them. Needs ffmpeg and iconv; the outputs are
# committed, so nothing else ever runs this. With MMRK set to the mmrk tool (default: the one
# in build/), the project files are written exactly as the player's script store writes them.
set -euo pipefail
cd "$(dirname "$0")"

mmrk=${MMRK:-../build/src/app/mmrk}
font=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
mono=/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf

# video NAME SECONDS COLOUR TITLE LABELS: a 320x180 video at 10 frames per second with its
# title, the running media time (hh:mm:ss.mmm) and, over each mark, the mark's name.
video() {
  local name=$1 seconds=$2 colour=$3 title=$4 labels=$5
  ffmpeg -v error -y -f lavfi -i "color=c=${colour}:s=320x180:r=10:d=${seconds}" \
    -vf "drawtext=fontfile=${font}:text='${title}':fontcolor=white:fontsize=22:x=(w-tw)/2:y=14,\
drawtext=fontfile=${mono}:text='%{pts\:hms}':fontcolor=yellow:fontsize=30:x=(w-tw)/2:y=(h-th)/2,\
${labels}" \
    -c:v libx264 -preset veryslow -crf 32 -pix_fmt yuv420p -movflags +faststart \
    -metadata title="${title}" "${name}"
}

# label TEXT FROM TO: the mark's name at the bottom while the media time is in [FROM, TO).
label() {
  echo "drawtext=fontfile=${font}:text='$1':fontcolor=white:fontsize=18:x=(w-tw)/2:y=h-34:enable='gte(t,$2)*lt(t,$3)'"
}

video "Aula 1.mp4" 24 0x204070 "Aula 1" "$(label Abertura 0 6),$(label Desenvolvimento 6 14),$(label Exercício 14 19),$(label Conclusão 19 24)"
video "Anexo.mp4" 8 0x602040 "Anexo" "$(label Introdução 0 3),$(label Detalhe 3 8)"

mkdir -p Slides
for n in 1 2 3; do
  ffmpeg -v error -y -f lavfi -i "color=c=0x30603${n}:s=320x180" -frames:v 1 \
    -vf "drawtext=fontfile=${font}:text='Slide ${n} de 3':fontcolor=white:fontsize=28:x=(w-tw)/2:y=(h-th)/2" \
    "Slides/slide${n}.png"
done

printf '%s\r\n' "Roteiro da Aula 1" "" "1. Abertura" "2. Desenvolvimento" "3. Exercício" \
  "4. Conclusão" >Roteiro.txt

# key NAME TYPE VALUE: one key of the script format.
key() { printf '<Key=%s>\n%s|%s\n</Key>\n' "$1" "$2" "$3"; }
mult() {
  local name=$1
  shift
  printf '<Mult=%s>\n' "$name"
  for line in "$@"; do printf '%s\n' "$line"; done
  printf '</Mult>\n'
}
mark() { # mark NAME TRACK INI FIM TIMEINI TIMEFIM DURATION TEXT
  printf '<Header=Mark@%s>\n' "$1"
  key Track I "$2"; key Nome S "$1"; key PointIni I "$3"; key PointFim I "$4"
  key TimeIni S "$5"; key TimeFim S "$6"; key Duration S "$7"; mult Texto "$8"
  printf '</Header>\n'
}
group() { # group NAME DEFAULT MARK...
  local name=$1 default=$2
  shift 2
  printf '<Header=Grupo@%s>\n' "$name"
  key Nome S "$name"; key Default B "$default"; mult Texto "$@"
  printf '</Header>\n'
}
info() { # info NAME INI FIM TIMEINI TIMEFIM TEXT
  printf '<Header=Info>\n'
  key Nome S "$1"; key PointIni I "$2"; key PointFim I "$3"; key TimeIni S "$4"
  key TimeFim S "$5"; mult Texto "$6"
  printf '</Header>\n'
}
link() { # link NAME TARGET MARKNAME TYPE AUTOOPEN
  printf '<Header=Link@%s>\n' "$1"
  key Nome S "$1"; key Link S "$2"; key MarkName S "$3"; key Tipo S "$4"; key AutoOpen B "$5"
  printf '</Header>\n'
}
project() { # project NAME EXT TEXT
  printf '<Section=Project@%s>\n' "$1"
  key MediaFileName S "$1"; key MediaFileExt S "$2"; key MediaFilePath S ""
  mult Texto "$3"
  printf '</Section>\n'
}

# Writes a project file in the file's own encoding (Windows-1252, CR LF), then lets the
# script store normalise it when the tool is there.
write_project() {
  local file=$1
  iconv -f UTF-8 -t WINDOWS-1252 | sed 's/$/\r/' >"$file"
  if [ -x "$mmrk" ]; then
    "$mmrk" normalize "$file" >"$file.tmp"
    mv "$file.tmp" "$file"
  else
    echo "note: $mmrk not built; $file left as written" >&2
  fi
}

{
  project "Aula 1" mp4 \
    "Demonstração do Ovrimo Dezire: um vídeo de 24 segundos com um relógio, quatro marcas e três notas."
  printf '<Section=Mark@Minhas Marcas>\n'
  mark Abertura 0 0 6000 00:00:00 00:00:06 00:00:06 "Apresentação da aula."
  mark Desenvolvimento 1 6000 14000 00:00:06 00:00:14 00:00:08 "O assunto principal." "Com duas linhas de texto."
  mark Exercício 2 14000 19000 00:00:14 00:00:19 00:00:05 "Um exercício para fazer."
  mark Conclusão 3 19000 24000 00:00:19 00:00:24 00:00:05 "O que vimos."
  group Resumo 1 Abertura Exercício Desenvolvimento
  group Completo 0 Abertura Desenvolvimento Exercício Conclusão
  printf '</Section>\n'
  printf '<Section=PointNote@Dica>\n'
  info Dica 3000 5000 00:00:03 00:00:05 "Veja o site do VLC e o roteiro da aula."
  link "Site do VLC" "https://www.videolan.org/" "" URL 0
  link Roteiro "Roteiro.txt" "" FILE 0
  printf '</Section>\n'
  printf '<Section=PointNote@Imagens>\n'
  info Imagens 9000 11000 00:00:09 00:00:11 "Três imagens de apoio e um detalhe no anexo."
  link Slides "Slides" "" FOLDER 1
  link "Detalhe no anexo" "Anexo@Extra.mmrk" Detalhe MARK 0
  printf '</Section>\n'
  printf '<Section=PointNote@Pergunta>\n'
  info Pergunta 16000 18000 00:00:16 00:00:18 "Qual é a resposta do exercício?"
  printf '</Section>\n'
} | write_project "Aula 1@Resumo.mmrk"

{
  project Anexo mp4 "Anexo da Aula 1: um vídeo de 8 segundos com duas marcas."
  printf '<Section=Mark@Minhas Marcas>\n'
  mark Introdução 0 0 3000 00:00:00 00:00:03 00:00:03 "Introdução ao anexo."
  mark Detalhe 1 3000 8000 00:00:03 00:00:08 00:00:05 "O detalhe que a Aula 1 indica."
  group Extra 1 Detalhe
  printf '</Section>\n'
} | write_project "Anexo@Extra.mmrk"

ls -l "Aula 1.mp4" "Anexo.mp4" Slides/*.png Roteiro.txt *.mmrk
