#!/usr/bin/env bash
# Watch-folder figures: the start-up of "corvane-cli --watch" on a folder of N
# files (default 10000) that its state already records as done (time to the
# "ready" line, and peak memory), then the delay from a new file's settling to
# its conversion's start (the median of R files, default 5).
# Usage: benchmarks/watch_bench.sh [N] [R]   (after a build)
set -euo pipefail
cd "$(dirname "$0")/.."
count=${1:-10000}
rounds=${2:-5}
work=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT
pid=
# A portable copy keeps its state beside itself.
mkdir -p "$work/bin" "$work/in"
cp build/bin/corvane-cli "$work/bin/"
ffmpeg -v error -f lavfi -i testsrc=d=1:s=160x90 -c:v libx264 "$work/clip.mkv"

# The folder and a state that knows every file in it, as a long-running watcher leaves it.
(cd "$work/in" && seq -f 'file%05g.mkv' 1 "$count" | xargs touch)
find "$work/in" -name '*.mkv' -printf '%p\n' | while IFS= read -r f; do
  read -r dev ino size mtime < <(stat -c '%d %i %s %.9Y' "$f")
  printf 'D %s %s %s %s %s\n' "$dev" "$ino" "$size" "${mtime/./}" "$f"
done >"$work/bin/watch-state.txt"

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }
start=$(now_ms)
"$work/bin/corvane-cli" --watch="$work/in" --settle=1 >"$work/log" 2>&1 &
pid=$!
until grep -q '; ready' "$work/log"; do sleep 0.005; done
ready=$(( $(now_ms) - start ))
memory=$(awk '/VmHWM/ { print $2 }' "/proc/$pid/status")
printf '%-52s %8s ms\n' "start-up to ready, $count files known" "$ready"
printf '%-52s %8s MB\n' "peak memory" "$(awk -v k="$memory" 'BEGIN { printf "%.1f", k / 1024 }')"

# Each new file: written at once, then it must stand still for 1 s; the delay is
# what passes after that second until its conversion starts.
for n in $(seq "$rounds"); do
  cp "$work/clip.mkv" "$work/in/.new$n.mkv.part"
  mv "$work/in/.new$n.mkv.part" "$work/in/new$n.mkv"
  written=$(now_ms)
  until grep -q "started: $work/in/new$n.mkv" "$work/log"; do sleep 0.005; done
  echo $(( $(now_ms) - written - 1000 ))
  until grep -q "done: $work/in/new$n.mkv" "$work/log"; do sleep 0.01; done
done | sort -n | awk '{ t[NR] = $1 } END { printf "%-52s %8s ms\n", "settled to started (median)", t[int((NR + 1) / 2)] }'
kill -TERM "$pid"
wait "$pid"
