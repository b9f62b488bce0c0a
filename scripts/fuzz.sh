#!/usr/bin/env bash
# Runs every fuzz target in a build folder for a fixed number of inputs from its corpus,
# the targets side by side.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="$1"; runs="${2:-20000}"

fuzz_one() {
  local name="$1" corpus work
  corpus="$here/fuzz/corpus/${name%_fuzz}"
  work="$(mktemp -d)"
  [ -d "$corpus" ] && cp -r "$corpus"/. "$work"/
  local status=0
  if ! "$build/$name" -runs="$runs" -seed=1 -max_len=8192 -artifact_prefix="$work.crash-" \
      "$work" >"$work.log" 2>&1; then
    echo "== $name failed:"; tail -n 40 "$work.log"; status=1
    for crash in "$work".crash-*; do
      [ -f "$crash" ] && { echo "crashing input (base64):"; base64 -w0 "$crash"; echo; }
    done
  fi
  rm -rf "$work" "$work.log" "$work".crash-*
  return $status
}

pids=()
for source in "$here"/fuzz/*.cpp; do
  name="$(basename "$source" .cpp)"
  echo "fuzzing $name for $runs inputs"
  fuzz_one "$name" &
  pids+=($!)
done
status=0
for pid in "${pids[@]}"; do wait "$pid" || status=1; done
[ $status -eq 0 ] && echo "fuzz: all targets passed"
exit $status
