#!/usr/bin/env bash
# Builds the game and starts it. Extra arguments go to kib (see kib --help).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/deps.sh" --runtime-only
cmake -S "$here" -B "$here/build" -DCMAKE_BUILD_TYPE=Release -DKIB_TESTS=OFF -DKIB_BENCH=OFF >/dev/null
cmake --build "$here/build" -j"$(nproc)" --target kib
exec "$here/build/kib" "$@"
