#!/usr/bin/env bash
# Checks the formatting of every tracked C++ file, then builds everything (the game, the
# SDL2 program, tests, benchmarks, fuzz targets) and runs every test twice: in a normal
# build and in a build with AddressSanitizer and UndefinedBehaviorSanitizer. Then runs
# each fuzz target for a fixed number of inputs, then the browser page's tests against the
# normal build's program, and last the Windows program, cross-built and tested under Wine
# (scripts/windows.sh test).
#
# With clang installed (the set-up installs it) the sanitizer build is made with clang and
# also builds the libFuzzer targets, so the whole project is compiled only twice.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
jobs="$(nproc)"
"$here/scripts/deps.sh"

# Every tracked C++ file as .clang-format has it, before anything is built.
check_format() {
  local files unformatted=()
  files="$(git -C "$here" ls-files '*.cpp' '*.hpp')"
  [ -n "$files" ] || { echo "format check: no tracked .cpp or .hpp file found" >&2; return 1; }
  command -v clang-format >/dev/null || { echo "format check: clang-format not found" >&2; return 1; }
  while read -r f; do
    clang-format --dry-run -Werror "$here/$f" >/dev/null 2>&1 || unformatted+=("$f")
  done <<<"$files"
  if [ ${#unformatted[@]} -ne 0 ]; then
    echo "not formatted as .clang-format says (clang-format -i FILE formats one):" >&2
    printf '  %s\n' "${unformatted[@]}" >&2
    return 1
  fi
  echo "all $(wc -l <<<"$files") C++ files formatted"
}

run_suite() {
  local dir="$1"; shift
  cmake -S "$here" -B "$dir" "$@" >/dev/null
  cmake --build "$dir" -j"$jobs"
  # The SDL smoke test needs no display: it uses SDL's dummy drivers.
  ctest --test-dir "$dir" --output-on-failure -j"$jobs"
}

echo "== format check =="
check_format

echo "== normal build =="
run_suite "$here/build-test" -DCMAKE_BUILD_TYPE=RelWithDebInfo

echo "== AddressSanitizer + UndefinedBehaviorSanitizer build =="
export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1
if command -v clang++ >/dev/null; then
  CXX=clang++ run_suite "$here/build-asan-clang" -DCMAKE_BUILD_TYPE=Debug -DKIB_SANITIZE=ON \
    -DKIB_FUZZ=ON -DKIB_BENCH=OFF
  echo "== fuzz targets =="
  "$here/scripts/fuzz.sh" "$here/build-asan-clang" 20000
else
  run_suite "$here/build-asan" -DCMAKE_BUILD_TYPE=Debug -DKIB_SANITIZE=ON -DKIB_BENCH=OFF
  echo "note: clang++ not found, fuzz targets skipped"
fi

echo "== browser page =="
"$here/tests/web/run.sh" "$here/build-test/kib" "$here/build-web-test/page"

echo "== Windows (cross-built, under Wine) =="
KIB_NATIVE_PROGRAM="$here/build-test/kib" "$here/scripts/windows.sh" test "$here/build-windows-test"
