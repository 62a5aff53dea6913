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
source benchmarks/paired_runs.sh
paired_film "$work/film.mkv"
for web in 0 1; do
  for kind in remux encode; do
    codec=$([[ $kind == remux ]] && echo 3 || echo 0)
    printf '[MAIN]\nType=user\n[VIDEO]\nVideoCodec=%s\nVideoPreset=0\n[AUDIO]\nAudioCodec=3\n[ADDITIONAL]\nWebOptimized=%s\n' \
      "$codec" "$web" >"$work/$kind-$web.ini"
  done
done
paired_cli_runs "$cli" "$work" "$runs" "remux encode" "index at the end" "at the start"
