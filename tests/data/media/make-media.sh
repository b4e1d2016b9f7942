#!/usr/bin/env bash
# Makes the small media files that the playback tests and the timing probe play. The outputs
# are committed, so tests never need ffmpeg; run this again only to change them.
#
#   clip10.mp4     10 s, 128x96 test pattern showing the running second, 25 fps, H.264 + AAC tone
#   frames.mp4     20 s, 25 fps, H.264 + AAC tone; frame n shows n in binary as 12 bars of
#                  16x32 px across its 192 px width, bit 0 leftmost, white (luma 235) for 1
#                  and black (luma 16) for 0, so a reader can tell exactly which frame is shown
#   frames30.mp4, frames50.mp4, frames60.mp4
#                  the same at 30, 50 and 60 fps (the boundary benchmark)
#   anamorphic.mp4 2 s, 25 fps, no sound: 64x48 pixels twice as wide as tall (shown 128x48),
#                  the left half white, the right half black
#   turned.mp4     2 s, 25 fps, no sound: 64x32 stored (the left half white) and marked to be
#                  turned a quarter counterclockwise (shown 32x64, the white half at the bottom)
#   rotated.mp4    the first 2 s of frames.mp4 with a display matrix that turns it a quarter turn
#                  to show, as a telephone records one held upright (shown 32x192, bit 0 at the
#                  bottom, as libvlc shows it)
#   audio.mp3      3 s, a tone, no video
#   hour.mp4       1:02:00, a black 16x16 picture at one frame every 10 s, no sound: a media
#                  past one hour in a few kilobytes
#   corrupt.mp4    the first 3000 bytes of clip10.mp4 without its faststart index: a cut file
#   notmedia.mp4   a line of text under a media name
set -euo pipefail
cd "$(dirname "$0")"

ff=(ffmpeg -hide_banner -loglevel error -y)
# Bit-exact outputs are not needed; these keep the encoder's choices stable between runs.
x264=(-c:v libx264 -preset veryslow -pix_fmt yuv420p -threads 1 -bitexact -fflags +bitexact)
aac=(-c:a aac -ac 1 -b:a 10k)

"${ff[@]}" -f lavfi -i "testsrc=size=128x96:rate=25:duration=10" \
  -f lavfi -i "sine=frequency=440:sample_rate=22050:duration=10" \
  "${x264[@]}" -crf 40 -g 50 "${aac[@]}" -shortest -movflags +faststart clip10.mp4

for rate in 25 30 50 60; do
  out=frames$rate.mp4
  [ "$rate" = 25 ] && out=frames.mp4
  "${ff[@]}" -f lavfi -i "nullsrc=size=192x32:rate=$rate:duration=20" \
    -f lavfi -i "sine=frequency=330:sample_rate=22050:duration=20" \
    -vf "geq=lum='if(mod(floor(N/pow(2,floor(X*12/W))),2),235,16)':cb=128:cr=128,format=yuv420p" \
    "${x264[@]}" -crf 30 -g "$rate" "${aac[@]}" -shortest -movflags +faststart "$out"
done

half="geq=lum='if(lt(X,W/2),235,16)':cb=128:cr=128"
"${ff[@]}" -f lavfi -i "nullsrc=size=64x48:rate=25:duration=2" \
  -vf "$half,setsar=2/1,format=yuv420p" "${x264[@]}" -crf 30 -g 25 -movflags +faststart anamorphic.mp4
"${ff[@]}" -f lavfi -i "nullsrc=size=64x32:rate=25:duration=2" -vf "$half,format=yuv420p" \
  "${x264[@]}" -crf 30 -g 25 -f mp4 turned-flat.mp4
"${ff[@]}" -i turned-flat.mp4 -c copy -metadata:s:v:0 rotate=90 -movflags +faststart turned.mp4
rm turned-flat.mp4
"${ff[@]}" -i frames.mp4 -t 2 -c copy -metadata:s:v:0 rotate=90 -movflags +faststart rotated.mp4

"${ff[@]}" -f lavfi -i "sine=frequency=660:sample_rate=22050:duration=3" \
  -c:a libmp3lame -b:a 16k -ac 1 -bitexact audio.mp3

"${ff[@]}" -f lavfi -i "color=c=black:size=16x16:rate=0.1:duration=3720" \
  "${x264[@]}" -crf 51 -g 1000 -movflags +faststart hour.mp4

tmp=$(mktemp)
trap 'rm -f "$tmp"' EXIT
"${ff[@]}" -f lavfi -i "testsrc=size=128x96:rate=25:duration=10" "${x264[@]}" -crf 40 -f mp4 "$tmp"
head -c 3000 "$tmp" >corrupt.mp4

printf 'Isto n\xe3o \xe9 um v\xeddeo.\n' >notmedia.mp4

ls -l clip10.mp4 frames*.mp4 anamorphic.mp4 turned.mp4 rotated.mp4 audio.mp3 hour.mp4 corrupt.mp4 notmedia.mp4
