#!/usr/bin/env bash
# Converts N generated 5-second files (default 20) with the default profile:
# corvane-cli one file at a time (-JOBS=1) and with its own choice (Auto), the
# script it exports (a plain loop of the same ffmpeg commands), and the same
# commands two at a time. Prints the wall times and the ratios that matter:
# what the program adds around ffmpeg, and what converting side by side gains.
# Usage: benchmarks/convert_bench.sh [N]   (after a build)
set -euo pipefail
cd "$(dirname "$0")/.."
cli="$PWD/build/bin/corvane-cli"
count=${1:-20}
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
since() { awk -v a="$(now)" -v b="$1" 'BEGIN { print a - b }'; }

# The script's ffmpeg lines, one command per line, for the run two at a time.
"$cli" -PROFILE=DEFAULT "-OUTDIR=$work/script" "-EXPORT=$work/job.sh" "${files[@]}" >/dev/null
grep '^"$ffmpeg"' "$work/job.sh" >"$work/commands.txt"
ffmpeg_path=$(sed -n "s/^ffmpeg='\(.*\)'$/\1/p" "$work/job.sh")

start=$(now)
"$cli" -PROFILE=DEFAULT -JOBS=1 "-OUTDIR=$work/one" "${files[@]}" >/dev/null
one_time=$(since "$start")

start=$(now)
"$cli" -PROFILE=DEFAULT "-OUTDIR=$work/auto" "${files[@]}" >/dev/null
auto_time=$(since "$start")

start=$(now)
sh "$work/job.sh" </dev/null >/dev/null 2>&1
loop_time=$(since "$start")

start=$(now)
xargs -d '\n' -P 2 -I{} sh -c "ffmpeg='$ffmpeg_path'; eval \"\$1\"" _ {} \
  <"$work/commands.txt" >/dev/null 2>&1
pair_time=$(since "$start")

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a / b }'; }
printf '%-36s %8.2f s\n' "corvane-cli, one at a time" "$one_time"
printf '%-36s %8.2f s\n' "corvane-cli, Auto" "$auto_time"
printf '%-36s %8.2f s\n' "exported script (a plain loop)" "$loop_time"
printf '%-36s %8.2f s\n' "the same commands two at a time" "$pair_time"
printf '%-36s %8s\n' "Auto / two at a time" "$(ratio "$auto_time" "$pair_time")"
printf '%-36s %8s\n' "one at a time / Auto" "$(ratio "$one_time" "$auto_time")"
printf '%-36s %8s\n' "one at a time / loop" "$(ratio "$one_time" "$loop_time")"
