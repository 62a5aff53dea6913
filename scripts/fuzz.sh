#!/usr/bin/env bash
# Runs every fuzz target of build-sanitize/fuzz for the given seconds each, from
# its seed corpus with its dictionary, and prints executions per second. New
# inputs stay in a temporary folder; an input that finds a fault is kept in
# build-sanitize/fuzz/findings and fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:?usage: scripts/fuzz.sh SECONDS}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
findings=build-sanitize/fuzz/findings
mkdir -p "$findings"
export ASAN_OPTIONS="detect_leaks=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
failed=0
printf '%-18s %12s %10s\n' target executions "per second"
for target in build-sanitize/fuzz/fuzz_*; do
  name=${target##*/fuzz_}
  mkdir -p "$work/$name"
  cp tests/fuzz/corpus/"$name"/* "$work/$name/" 2>/dev/null || true
  log="$work/$name.log"
  if "$target" -max_total_time="$seconds" -print_final_stats=1 -timeout=10 -rss_limit_mb=2048 \
      -dict="tests/fuzz/$name.dict" -artifact_prefix="$findings/$name-" "$work/$name" >"$log" 2>&1; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    printf '%-18s %12s %10s\n' "$name" "$runs" "$((runs / seconds))"
  else
    failed=1
    echo "$name: a finding, kept in $findings:"
    tail -40 "$log"
  fi
done
exit $failed
