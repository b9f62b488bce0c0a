#!/usr/bin/env bash
# Builds the game alone (no tests, no benchmarks, so only the runtime packages are needed)
# in build-run/ and starts it. Extra arguments go to kib (see kib --help). Everything that
# `cmake --install build-run` installs is built, so installing after it needs no build.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/deps.sh" --runtime-only
cmake -S "$here" -B "$here/build-run" -DCMAKE_BUILD_TYPE=Release -DKIB_TESTS=OFF -DKIB_BENCH=OFF >/dev/null
cmake --build "$here/build-run" -j"$(nproc)"
exec "$here/build-run/kib" "$@"
