#!/usr/bin/env bash
# Writes the kept traces and end states of tests/replays anew from the current build
# (after a deliberate change of behaviour; look at the differences before committing them).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
kib="$(realpath "${1:-$here/build/kib}")"
work="$(mktemp -d)"; trap 'rm -rf "$work"' EXIT
for script in "$here"/tests/replays/*.kib; do
  name="$(basename "$script" .kib)"
  rm -f "$work/HS.DAT"
  (cd "$work" && "$kib" --headless --play "$script" --trace "$here/tests/replays/$name.trace" \
    --state "$here/tests/replays/$name.state" --hiscores "$work/HS.DAT")
  echo "$name: $(wc -l < "$here/tests/replays/$name.trace") trace lines"
done
