#!/usr/bin/env bash
# A batch of N generated H.264/AAC MKVs (default 10, 10 s each at 640x360)
# converted by corvane-cli with the shipped "Remux when possible" profile and with
# the default settings. Prints both wall times and their ratio.
# Usage: benchmarks/remux_bench.sh [N]   (after a build)
set -euo pipefail
cd "$(dirname "$0")/.."
cli="$PWD/build/bin/corvane-cli"
count=${1:-10}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "Generating $count files of 10 s (640x360, H.264/AAC)..."
files=()
for i in $(seq -w 1 "$count"); do
  ffmpeg -hide_banner -loglevel error -y -f lavfi -i "testsrc=size=640x360:rate=25:duration=10" \
    -f lavfi -i "sine=frequency=$((300 + 10#$i * 10)):duration=10" -c:v libx264 -preset veryfast \
    -pix_fmt yuv420p -c:a aac -shortest "$work/clip $i.mkv"
  files+=("$work/clip $i.mkv")
done

now() { date +%s.%N; }
since() { awk -v a="$(now)" -v b="$1" 'BEGIN { print a - b }'; }

start=$(now)
"$cli" "-PROFILE=Remux when possible" "-OUTDIR=$work/remux" "--summary=$work/remux.csv" "${files[@]}" >/dev/null
remux_time=$(since "$start")

start=$(now)
"$cli" -PROFILE=DEFAULT "-OUTDIR=$work/default" "${files[@]}" >/dev/null
default_time=$(since "$start")

copied=$(grep -c ',copy,copy,' "$work/remux.csv" || true)
printf '%-34s %8.2f s  (%s of %s files copied)\n' "Remux when possible" "$remux_time" "$copied" "$count"
printf '%-34s %8.2f s\n' "default settings (encoded)" "$default_time"
printf '%-34s %8s\n' "Remux when possible / default" \
  "$(awk -v a="$remux_time" -v b="$default_time" 'BEGIN { printf "%.3f", a / b }')"
