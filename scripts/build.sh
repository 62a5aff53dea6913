#!/usr/bin/env bash
# Configures once and builds incrementally.
#   scripts/build.sh            build/ with the system compiler
#   scripts/build.sh sanitize   build-sanitize/ with clang, AddressSanitizer,
#                               UndefinedBehaviorSanitizer and LeakSanitizer, and
#                               the libFuzzer targets
set -euo pipefail
cd "$(dirname "$0")/.."
if [[ "${1:-}" == "sanitize" ]]; then
  if [[ ! -f build-sanitize/build.ninja ]]; then
    # -O1 and line tables keep the sanitized build quick to make and still readable.
    CC=clang CXX=clang++ cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=None \
      -DCMAKE_CXX_FLAGS="-O1 -gline-tables-only" \
      -DCORVANE_SANITIZE=address,undefined -DCORVANE_FUZZ=ON
  fi
  cmake --build build-sanitize -j"$(nproc)"
  exit 0
fi
# Debian's build flags with every hardening feature (fortified functions, full
# RELRO, immediate binding): the package is made from this tree. Configuring
# again with the same flags rebuilds nothing.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" \
  -DCMAKE_SHARED_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
cmake --build build -j"$(nproc)"
