#!/usr/bin/env bash
# Constant quality and AV1 against HandBrakeCLI (handbrake-cli) on one 60-second
# 1280x720 film: corvane-cli with AV1 (SVT-AV1 preset 10, quality 30) against
# HandBrakeCLI -e svt_av1 --encoder-preset 10 -q 30, and with H.264 at quality 22
# (x264 "faster") against HandBrakeCLI -e x264 -q 22 --encoder-preset faster.
# Writes one script per contender into the folder, runs each pair in turn RUNS
# times and prints the medians and the ratios corvane-cli / HandBrakeCLI; the
# scripts stay for a paired timer.
# Usage: benchmarks/quality_bench.sh [DIR] [RUNS]   (after a build)
set -euo pipefail
cd "$(dirname "$0")/.."
cli="$PWD/build/bin/corvane-cli"
handbrake=$(command -v HandBrakeCLI) || { echo "HandBrakeCLI is not installed (handbrake-cli)" >&2; exit 1; }
if [[ -n ${1:-} ]]; then
  work=$(mkdir -p "$1" && cd "$1" && pwd)
else
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
fi
runs=${2:-3}
film="$work/film.mkv"
[[ -f $film ]] || ffmpeg -hide_banner -loglevel error -y -f lavfi -i "testsrc2=size=1280x720:rate=25:duration=60" \
  -f lavfi -i "sine=duration=60" -c:v libx264 -preset veryfast -pix_fmt yuv420p -c:a aac -shortest "$film"

contender() { # NAME COMMAND...
  local name=$1
  shift
  { printf '#!/bin/sh\nexec'; printf " '%s'" "$@"; printf ' >/dev/null 2>&1\n'; } >"$work/$name.sh"
  chmod +x "$work/$name.sh"
}
for pair in "av1 5 30 10 svt_av1 10" "x264 0 22 4 x264 faster"; do
  read -r kind codec quality preset encoder hbpreset <<<"$pair"
  printf '[MAIN]\nType=user\n[VIDEO]\nVideoCodec=%s\nRateControl=1\nVideoQuality=%s\nVideoPreset=%s\nAV1Preset=%s\n[AUDIO]\nAudioCodec=1\nAudioBitrate=160\n' \
    "$codec" "$quality" "$preset" "$preset" >"$work/$kind.ini"
  contender corvane-$kind "$cli" --silent=2 --overwrite=overwrite "--profile=$work/$kind.ini" \
    "--outfile=$work/corvane-$kind.mp4" "$film"
  contender handbrake-$kind "$handbrake" -i "$film" -o "$work/handbrake-$kind.mp4" -e "$encoder" \
    -q "$quality" --encoder-preset "$hbpreset" -E av_aac -B 160
done

now() { date +%s.%N; }
declare -A times
for ((i = 0; i < runs; i++)); do
  for kind in av1 x264; do
    for who in corvane handbrake; do
      start=$(now)
      "$work/$who-$kind.sh"
      times[$who-$kind]+="$(awk -v a="$(now)" -v b="$start" 'BEGIN { print a - b }') "
    done
  done
done
median() { tr ' ' '\n' <<<"$1" | grep . | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
for kind in av1 x264; do
  a=$(median "${times[corvane-$kind]}")
  b=$(median "${times[handbrake-$kind]}")
  printf '%-5s corvane-cli %7.2f s  %9d bytes   HandBrakeCLI %7.2f s  %9d bytes   ratio %.3f\n' "$kind" \
    "$a" "$(stat -c %s "$work/corvane-$kind.mp4")" "$b" "$(stat -c %s "$work/handbrake-$kind.mp4")" \
    "$(awk -v a="$a" -v b="$b" 'BEGIN { print a / b }')"
done
