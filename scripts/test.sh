#!/usr/bin/env bash
# Builds everything (the game, the SDL2 program, tests, benchmarks, fuzz targets) and runs
# every test twice: in a normal build and in a build with AddressSanitizer and
# UndefinedBehaviorSanitizer. Then runs each fuzz target for a fixed number of inputs.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
jobs="$(nproc)"
"$here/scripts/deps.sh"

run_suite() {
  local dir="$1"; shift
  cmake -S "$here" -B "$dir" "$@" >/dev/null
  cmake --build "$dir" -j"$jobs"
  # The SDL smoke test needs no display: it uses SDL's dummy drivers.
  ctest --test-dir "$dir" --output-on-failure -j"$jobs"
}

echo "== normal build =="
run_suite "$here/build-test" -DCMAKE_BUILD_TYPE=RelWithDebInfo
echo "== AddressSanitizer + UndefinedBehaviorSanitizer build =="
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  run_suite "$here/build-asan" -DCMAKE_BUILD_TYPE=Debug -DKIB_SANITIZE=ON -DKIB_BENCH=OFF

if command -v clang++ >/dev/null && [ -d "$here/fuzz" ] && ls "$here"/fuzz/*.cpp >/dev/null 2>&1; then
  echo "== fuzz targets =="
  CXX=clang++ cmake -S "$here" -B "$here/build-fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKIB_FUZZ=ON \
    -DKIB_SDL=OFF -DKIB_TESTS=OFF -DKIB_BENCH=OFF >/dev/null
  cmake --build "$here/build-fuzz" -j"$jobs"
  "$here/scripts/fuzz.sh" "$here/build-fuzz" 20000
else
  echo "note: clang++ not found, fuzz targets skipped"
fi
