#!/usr/bin/env bash
# What the check after a conversion costs: a 60 s 1280x720 film encoded by
# corvane-cli with the default settings, without the check and with the sampled
# one, and without it and with the whole-file one; and what a quality target
# (SSIM 0.97) costs against constant quality on Auto. Each pair runs in turn.
# Prints the medians of wall time and the ratios.
# Usage: benchmarks/quality_check_bench.sh [RUNS]   (after a build)
set -euo pipefail
cd "$(dirname "$0")/.."
cli="$PWD/build/bin/corvane-cli"
runs=${1:-3}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source benchmarks/paired_runs.sh
paired_film "$work/film.mkv"
for kind in sampled full; do
  check=$([[ $kind == sampled ]] && echo 1 || echo 2)
  printf '[MAIN]\nType=user\n[ADDITIONAL]\nQualityCheck=0\n' >"$work/$kind-0.ini"
  printf '[MAIN]\nType=user\n[ADDITIONAL]\nQualityCheck=%s\n' "$check" >"$work/$kind-1.ini"
done
printf '[MAIN]\nType=user\n[VIDEO]\nRateControl=1\n' >"$work/target-0.ini"
printf '[MAIN]\nType=user\n[VIDEO]\nRateControl=2\nTargetSSIM=0.97\n' >"$work/target-1.ini"
paired_cli_runs "$cli" "$work" "$runs" "sampled full target" "without" "with"
