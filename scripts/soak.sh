#!/usr/bin/env bash
# The long soak: ten million main ticks of random play (or as many as given) in the
# AddressSanitizer + UndefinedBehaviorSanitizer build. Each run plays in a fresh
# temporary folder of its own (its working folder and TMPDIR, where the soak keeps its
# high-score table), so two soaks at once never share a file; they share the build,
# which one of them brings up to date while the other waits (JOBS build jobs, all the
# machine's cores by default).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
ticks="${1:-10000000}"
build="$here/build-asan"
work="$(mktemp -d "${TMPDIR:-/tmp}/kib-soak-XXXXXX")"
trap 'rm -rf "$work"' EXIT
"$here/scripts/deps.sh"
mkdir -p "$build"
(
  flock 9
  cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DKIB_SANITIZE=ON -DKIB_BENCH=OFF >/dev/null
  cmake --build "$build" --target kib_app_tests -j"${JOBS:-$(nproc)}"
) 9>"$build/.soak-lock"
cd "$work"
TMPDIR="$work" KIB_SOAK_TICKS="$ticks" "$build/kib_app_tests" --gtest_filter='Soak.*'
