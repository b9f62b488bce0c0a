#!/usr/bin/env bash
# The replay regressions: each recorded game in tests/replays is played headless and its
# trace and its final game state (scores table, typed code, control mode included) must
# match the ones kept beside it, byte for byte. Any change of behaviour shows here as a
# difference. scripts/update_replays.sh writes them anew after a deliberate change.
set -euo pipefail
kib="$(realpath "$1")"; src="$(realpath "$2")"
work="$(mktemp -d)"; trap 'rm -rf "$work"' EXIT
status=0; count=0
for script in "$src"/tests/replays/*.kib; do
  name="$(basename "$script" .kib)"
  rm -f "$work/HS.DAT"
  # A script whose awaited screen never comes would wait for ever: the time limit ends it.
  if ! (cd "$work" && timeout 120 "$kib" --headless --play "$script" --trace "$work/$name.trace" \
    --state "$work/$name.state" --hiscores "$work/HS.DAT"); then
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
[ $status -eq 0 ] && echo "$count replays match their traces and end states"
exit $status
