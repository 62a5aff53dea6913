#!/usr/bin/env bash
# Start-up figures: the window painted against a bare Qt window (each the median
# of N runs, default 15, as whole processes), and "corvane-cli --version" run from
# the build folder and from a copy directly under /usr (that part needs root).
# Usage: benchmarks/startup_bench.sh [N]   (after a build; needs a display or Xvfb)
set -euo pipefail
cd "$(dirname "$0")/.."
bin="$PWD/build/bin"
runs=${1:-15}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-$([ -n "${DISPLAY:-}" ] && echo xcb || echo offscreen)}

# The median wall time of a command, in milliseconds.
median_ms() {
  for _ in $(seq "$runs"); do
    start=$(date +%s%N)
    "$@" >/dev/null 2>&1
    echo $(( ($(date +%s%N) - start) / 1000 ))
  done | sort -n | awk '{ t[NR] = $1 } END { printf "%.1f", t[int((NR + 1) / 2)] / 1000 }'
}

window=$(median_ms "$bin/corvane-startup-bench")
bare=$(median_ms "$bin/corvane-startup-bench" --minimal)
printf '%-40s %8s ms\n' "main window painted" "$window"
printf '%-40s %8s ms\n' "bare Qt window painted" "$bare"
printf '%-40s %8s\n' "ratio" "$(awk -v a="$window" -v b="$bare" 'BEGIN { printf "%.2f", a / b }')"
printf '%-40s %8s ms\n' "corvane-cli --version (build folder)" "$(median_ms "$bin/corvane-cli" --version)"
if [ -w /usr ]; then
  copy=$(mktemp -d /usr/corvane-bench.XXXXXX)
  trap 'rm -rf "$copy"' EXIT
  cp -r "$bin/." "$copy/"
  printf '%-40s %8s ms\n' "corvane-cli --version (under /usr)" "$(median_ms "$copy/corvane-cli" --version)"
else
  echo "corvane-cli --version under /usr: skipped (needs write access to /usr)"
fi
