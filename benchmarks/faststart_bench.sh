#!/usr/bin/env bash
# What "Index at the start" (-movflags +faststart) costs: a 60 s 1280x720 film
# remuxed and encoded by corvane-cli with and without it, each pair run in turn
# so that the machine's drift hits both alike. Prints the medians of wall time
# and the ratios with/without.
# Usage: benchmarks/faststart_bench.sh [RUNS]   (after a build)
set -euo pipefail
cd "$(dirname "$0")/.."
cli="$PWD/build/bin/corvane-cli"
runs=${1:-3}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ffmpeg -hide_banner -loglevel error -y -f lavfi -i "testsrc2=size=1280x720:rate=25:duration=60" \
  -f lavfi -i "sine=duration=60" -c:v libx264 -preset veryfast -c:a aac -shortest "$work/film.mkv"
for web in 0 1; do
  for kind in remux encode; do
    codec=$([[ $kind == remux ]] && echo 3 || echo 0)
    printf '[MAIN]\nType=user\n[VIDEO]\nVideoCodec=%s\nVideoPreset=0\n[AUDIO]\nAudioCodec=3\n[ADDITIONAL]\nWebOptimized=%s\n' \
      "$codec" "$web" >"$work/$kind-$web.ini"
  done
done
now() { date +%s.%N; }
declare -A times
for ((i = 0; i < runs; i++)); do
  for kind in remux encode; do
    for web in 0 1; do
      rm -rf "$work/out"
      start=$(now)
      "$cli" --silent=2 "--profile=$work/$kind-$web.ini" "--outdir=$work/out" "$work/film.mkv"
      times[$kind-$web]+="$(awk -v a="$(now)" -v b="$start" 'BEGIN { print a - b }') "
    done
  done
done
median() { tr ' ' '\n' <<<"$1" | grep . | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
for kind in remux encode; do
  a=$(median "${times[$kind-0]}")
  b=$(median "${times[$kind-1]}")
  printf '%-7s index at the end %7.2f s   at the start %7.2f s   ratio %.3f\n' "$kind" "$a" "$b" \
    "$(awk -v a="$a" -v b="$b" 'BEGIN { print b / a }')"
done
