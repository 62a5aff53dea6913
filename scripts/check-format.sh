#!/usr/bin/env bash
# Fails when a C++ file of the project differs from .clang-format's layout, and
# names the files; "--fix" lays them out instead.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -d '' files < <(find src tests benchmarks \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)
if [[ ${1:-} == --fix ]]; then
  clang-format -i "${files[@]}"
  exit 0
fi
if ! clang-format --dry-run -Werror "${files[@]}" 2>"${TMPDIR:-/tmp}/corvane-format.log"; then
  grep -o '^[^:]*\.\(cpp\|h\)' "${TMPDIR:-/tmp}/corvane-format.log" | sort -u | sed 's/^/not laid out as .clang-format says: /' >&2
  echo "run ./scripts/check-format.sh --fix" >&2
  exit 1
fi
