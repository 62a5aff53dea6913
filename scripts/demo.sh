#!/usr/bin/env bash
# Shows the main job without files of your own: makes a 20-second sample MKV with
# 3 chapters in a temporary folder, converts it with corvane-cli and lists the
# results. The folder is removed afterwards unless KEEP=1 is set.
set -euo pipefail
cd "$(dirname "$0")/.."
cli="$PWD/build/bin/corvane-cli"
work=$(mktemp -d)
[[ "${KEEP:-0}" == 1 ]] || trap 'rm -rf "$work"' EXIT

cat >"$work/chapters.txt" <<'META'
;FFMETADATA1
[CHAPTER]
TIMEBASE=1/1000
START=0
END=7000
title=Opening
[CHAPTER]
TIMEBASE=1/1000
START=7000
END=14000
title=Middle part
[CHAPTER]
TIMEBASE=1/1000
START=14000
END=20000
title=Finale
META

echo "Making a 20-second sample with 3 chapters in $work ..."
ffmpeg -hide_banner -loglevel error -y \
  -f lavfi -i testsrc=size=640x360:rate=25:duration=20 \
  -f lavfi -i sine=frequency=440:duration=20 \
  -i "$work/chapters.txt" -map 0 -map 1 -map_chapters 2 \
  -c:v libx264 -preset veryfast -pix_fmt yuv420p -c:a aac -shortest \
  "$work/Sample movie.mkv"

echo
echo "Converting it, one MP4 per chapter, with an HTML page beside each:"
"$cli" -PROFILE=DEFAULT -HTML "-OUTDIR=$work/out" "$work/Sample movie.mkv"

echo
echo "The job as a shell script:"
"$cli" -PROFILE=DEFAULT "-OUTDIR=$work/out" -OVERWRITE=RENAME "-EXPORT=$work/job.sh" "$work/Sample movie.mkv"
sed -n '1,6p' "$work/job.sh"

echo
echo "Outputs:"
ls -l "$work/out"
