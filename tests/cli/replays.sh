#!/usr/bin/env bash
# The replay regressions: each recorded game in tests/replays is played headless and its
# trace must match the trace kept beside it, line for line. Any change of behaviour shows
# here as a trace difference. scripts/update_replays.sh writes the traces anew after a
# deliberate change.
set -euo pipefail
kib="$1"; src="$2"
work="$(mktemp -d)"; trap 'rm -rf "$work"' EXIT
status=0; count=0
for script in "$src"/tests/replays/*.kib; do
  name="$(basename "$script" .kib)"
  expected="$src/tests/replays/$name.trace"
  [ -f "$expected" ] || { echo "$name: no kept trace ($expected)"; status=1; continue; }
  rm -f "$work/HS.DAT"
  (cd "$work" && "$kib" --headless --play "$script" --trace "$work/$name.trace" --hiscores "$work/HS.DAT")
  if ! cmp -s "$expected" "$work/$name.trace"; then
    echo "$name: the trace differs from the kept one:"
    diff "$expected" "$work/$name.trace" | head -n 20 || true
    status=1
  fi
  count=$((count + 1))
done
[ $count -gt 0 ] || { echo "no replays found"; exit 1; }
[ $status -eq 0 ] && echo "$count replays match their traces"
exit $status
