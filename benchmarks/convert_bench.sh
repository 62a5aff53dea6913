#!/usr/bin/env bash
# Converts N generated 5-second files (default 10) with the default settings,
# once with corvane-cli and once with the script it exports, and prints both
# wall times and their ratio: what the program adds around ffmpeg.
# Usage: benchmarks/convert_bench.sh [N]   (after a build)
set -euo pipefail
cd "$(dirname "$0")/.."
cli="$PWD/build/bin/corvane-cli"
count=${1:-10}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "Generating $count files of 5 s (320x180, H.264/AAC)..."
files=()
for i in $(seq -w 1 "$count"); do
  ffmpeg -hide_banner -loglevel error -y -f lavfi -i "testsrc=size=320x180:rate=25:duration=5" \
    -f lavfi -i "sine=frequency=$((300 + 10#$i * 10)):duration=5" -c:v libx264 -preset ultrafast \
    -pix_fmt yuv420p -c:a aac -shortest "$work/clip $i.mkv"
  files+=("$work/clip $i.mkv")
done

now() { date +%s.%N; }

start=$(now)
"$cli" -PROFILE=DEFAULT "-OUTDIR=$work/cli" "${files[@]}" >/dev/null
cli_time=$(awk -v a="$(now)" -v b="$start" 'BEGIN { print a - b }')

"$cli" -PROFILE=DEFAULT "-OUTDIR=$work/script" "-EXPORT=$work/job.sh" "${files[@]}" >/dev/null
start=$(now)
sh "$work/job.sh" </dev/null >/dev/null 2>&1
script_time=$(awk -v a="$(now)" -v b="$start" 'BEGIN { print a - b }')

printf '%-28s %8.2f s\n' "corvane-cli" "$cli_time"
printf '%-28s %8.2f s\n' "exported script" "$script_time"
printf '%-28s %8.3f\n' "ratio cli / script" "$(awk -v a="$cli_time" -v b="$script_time" 'BEGIN { print a / b }')"
