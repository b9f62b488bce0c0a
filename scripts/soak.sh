#!/usr/bin/env bash
# The long soak: ten million main ticks of random play (or as many as given) in the
# AddressSanitizer + UndefinedBehaviorSanitizer build.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
ticks="${1:-10000000}"
"$here/scripts/deps.sh"
cmake -S "$here" -B "$here/build-asan" -DCMAKE_BUILD_TYPE=Debug -DKIB_SANITIZE=ON -DKIB_BENCH=OFF >/dev/null
cmake --build "$here/build-asan" --target kib_app_tests -j"$(nproc)"
KIB_SOAK_TICKS="$ticks" "$here/build-asan/kib_app_tests" --gtest_filter='Soak.*'
