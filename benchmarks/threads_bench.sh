#!/usr/bin/env bash
# Whether corvane-cli uses every core whatever the batch's shape. Generates one
# 60-second 1280x720 film and 5-second 640x360 clips, writes one small script per
# contender into the folder, runs each once and prints wall times and ratios:
#   one film:    corvane-cli (default profile) / plain ffmpeg with the same
#                options and its own threads / HandBrakeCLI (x264 "faster", the
#                same bit rates, AAC) where it is installed (handbrake-cli)
#   mixed batch: the film and 8 clips: corvane-cli / the plain loop / the same
#                commands two at a time
#   short batch: 10 clips: corvane-cli / the same commands two at a time
# The scripts stay in the folder, so a paired timer can run any two of them.
# Usage: benchmarks/threads_bench.sh [DIR]   (after a build; DIR is kept when given)
set -euo pipefail
cd "$(dirname "$0")/.."
cli="$PWD/build/bin/corvane-cli"
if [[ -n ${1:-} ]]; then
  work=$(mkdir -p "$1" && cd "$1" && pwd)
else
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
fi

make_clip() { # FILE SECONDS SIZE
  [[ -f $1 ]] || ffmpeg -hide_banner -loglevel error -y \
    -f lavfi -i "testsrc2=size=$3:rate=25:duration=$2" -f lavfi -i "sine=frequency=440:duration=$2" \
    -c:v libx264 -preset ultrafast -pix_fmt yuv420p -c:a aac -shortest "$1"
}
echo "Generating the film and the clips in $work ..."
mkdir -p "$work/media"
film="$work/media/film.mkv"
make_clip "$film" 60 1280x720
clips=()
for i in $(seq -w 1 10); do
  make_clip "$work/media/clip $i.mkv" 5 640x360
  clips+=("$work/media/clip $i.mkv")
done

# Each contender as a script of its own that writes into a fresh folder.
contender() { # NAME BODY
  printf '#!/bin/sh\nset -e\nrm -rf "%s/out/%s"; mkdir -p "%s/out/%s"; cd "%s/out/%s"\n%s\n' \
    "$work" "$1" "$work" "$1" "$work" "$1" "$2" >"$work/$1.sh"
}
quoted() { printf "'%s' " "$@"; }

# The commands corvane-cli would run, from its script; "plain" drops the thread
# argument, so that ffmpeg chooses its own threads.
commands() { # NAME FILE...
  local name=$1
  shift
  "$cli" -PROFILE=DEFAULT -OVERWRITE=OVERWRITE "-OUTDIR=$work/out/$name" "-EXPORT=$work/$name.job" -- "$@" >/dev/null
  grep '^"$ffmpeg"' "$work/$name.job" | sed "s|^\"\$ffmpeg\"|ffmpeg|; s| '-threads' '[0-9]*'||; s| '-x265-params' 'pools=[0-9]*'||"
}

contender corvane-one "$(quoted "$cli" -PROFILE=DEFAULT -OVERWRITE=OVERWRITE -OUTDIR=. -SILENT=2 "$film")"
contender ffmpeg-one "$(commands film "$film") </dev/null >/dev/null 2>&1"
contender corvane-mixed "$(quoted "$cli" -PROFILE=DEFAULT -OVERWRITE=OVERWRITE -OUTDIR=. -SILENT=2 "$film" "${clips[@]:0:8}")"
commands mixed "$film" "${clips[@]:0:8}" >"$work/mixed.txt"
contender loop-mixed "sh '$work/mixed.txt' </dev/null >/dev/null 2>&1"
contender pair-mixed "xargs -d '\\n' -P 2 -I{} sh -c 'eval \"\$1\"' _ {} <'$work/mixed.txt' >/dev/null 2>&1"
contender corvane-short "$(quoted "$cli" -PROFILE=DEFAULT -OVERWRITE=OVERWRITE -OUTDIR=. -SILENT=2 "${clips[@]}")"
commands short "${clips[@]}" >"$work/short.txt"
contender pair-short "xargs -d '\\n' -P 2 -I{} sh -c 'eval \"\$1\"' _ {} <'$work/short.txt' >/dev/null 2>&1"
# The commands write into the folder the script runs in: make the paths relative.
sed -i "s|'$work/out/[a-z]*/|'|g" "$work/ffmpeg-one.sh" "$work/mixed.txt" "$work/short.txt"

# HandBrakeCLI with the same bit rates as corvane-cli's command for the film.
film_command=$(commands film "$film")
vbit=$(sed -n "s/.*'-b:v' '\([0-9]*\)k'.*/\1/p" <<<"$film_command")
abit=$(sed -n "s/.*'-b:a' '\([0-9]*\)k'.*/\1/p" <<<"$film_command")
handbrake=$(command -v HandBrakeCLI || true)
if [[ -n $handbrake ]]; then
  contender handbrake-one "$(quoted "$handbrake" -i "$film" -o film.mp4 -e x264 --encoder-preset faster \
    -b "$vbit" -E av_aac -B "${abit:-128}" --crop 0:0:0:0) </dev/null >/dev/null 2>&1"
fi

now() { date +%s.%N; }
timed() { # NAME: seconds of one run
  local start
  start=$(now)
  sh "$work/$1.sh"
  awk -v a="$(now)" -v b="$start" 'BEGIN { printf "%.2f", a - b }'
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a / b }'; }
declare -A t
for name in corvane-one ffmpeg-one corvane-mixed loop-mixed pair-mixed corvane-short pair-short; do
  t[$name]=$(timed "$name")
  printf '%-28s %8s s\n' "$name" "${t[$name]}"
done
[[ -z $handbrake ]] || { t[handbrake-one]=$(timed handbrake-one); printf '%-28s %8s s\n' handbrake-one "${t[handbrake-one]}"; }
best=$(awk -v a="${t[loop-mixed]}" -v b="${t[pair-mixed]}" 'BEGIN { print (a < b ? a : b) }')
printf '%-28s %8s\n' "film / plain ffmpeg" "$(ratio "${t[corvane-one]}" "${t[ffmpeg-one]}")"
[[ -z $handbrake ]] || printf '%-28s %8s\n' "film / HandBrakeCLI" "$(ratio "${t[corvane-one]}" "${t[handbrake-one]}")"
printf '%-28s %8s\n' "mixed / better yardstick" "$(ratio "${t[corvane-mixed]}" "$best")"
printf '%-28s %8s\n' "short / two at a time" "$(ratio "${t[corvane-short]}" "${t[pair-short]}")"
echo "Scripts for a paired timer: $work/*.sh"
