#!/usr/bin/env bash
# The kept replays played by the WebAssembly build under node: each recorded game in
# tests/replays, run headless by DIR/kib-node.js, must give the kept trace and end state
# byte for byte, as the native program does (tests/cli/replays.sh).
# usage: tests/web/node_replays.sh DIR SOURCE_DIR
set -euo pipefail
js="$(realpath "$1/kib-node.js")"; src="$(realpath "$2")"
[ -f "$js" ] || { echo "no $js: build it with scripts/web.sh build $1"; exit 1; }
work="$(mktemp -d)"; trap 'rm -rf "$work"' EXIT
status=0; count=0
for script in "$src"/tests/replays/*.kib; do
  name="$(basename "$script" .kib)"
  rm -f "$work/HS.DAT"
  # A script whose awaited screen never comes would wait for ever: the time limit ends it.
  if ! (cd "$work" && timeout 300 node --no-experimental-fetch "$js" --headless --play "$script" \
    --trace "$work/$name.trace" --state "$work/$name.state" --hiscores "$work/HS.DAT"); then
    echo "$name: the run failed or did not end"; status=1; count=$((count + 1)); continue
  fi
  for kind in trace state; do
    expected="$src/tests/replays/$name.$kind"
    if [ ! -f "$expected" ]; then
      echo "$name: no kept $kind ($expected)"; status=1
    elif ! cmp -s "$expected" "$work/$name.$kind"; then
      echo "$name: the $kind differs from the kept one:"
      diff "$expected" "$work/$name.$kind" | head -n 20 || true
      status=1
    fi
  done
  count=$((count + 1))
done
[ $count -gt 0 ] || { echo "no replays found"; exit 1; }
[ $status -eq 0 ] && echo "$count replays match their traces and end states under node"
exit $status
