#!/usr/bin/env bash
# A headless run stopped by SIGTERM or SIGINT (as `timeout` and Ctrl+C stop it) still
# writes its whole trace, ending with the exit, and its state file, and says which signal
# ended it in its exit status.
set -euo pipefail
kib="$1"
work="$(mktemp -d)"; trap 'rm -rf "$work"' EXIT
# Stays at the title for years of game time, an event every half hour (a headless run
# that waits more than an hour for its next event ends by itself).
{ echo 'now key Space'; for i in $(seq 1 20000); do echo "t=$((i * 1800000)) stick 70 70"; done; } \
  > "$work/forever.kib"
failures=0
for signal in TERM INT; do
  rm -f "$work/trace.jsonl" "$work/state.json"
  "$kib" --headless --play "$work/forever.kib" --hiscores "$work/HS.DAT" \
    --trace "$work/trace.jsonl" --state "$work/state.json" &
  pid=$!
  sleep 0.5
  kill -s "$signal" "$pid"
  status=0; wait "$pid" || status=$?
  want=$((128 + $(kill -l "$signal")))
  if [ "$status" -ne "$want" ]; then
    echo "FAILED: SIG$signal: exit status $status, not $want"; failures=$((failures + 1))
  fi
  if ! tail -n 1 "$work/trace.jsonl" | grep -q '"screen":"exit"'; then
    echo "FAILED: SIG$signal: the trace does not end with the exit"; failures=$((failures + 1))
  fi
  if ! grep -q '"screen":"title"' "$work/state.json"; then
    echo "FAILED: SIG$signal: no state file of the title"; failures=$((failures + 1))
  fi
done
[ $failures -eq 0 ] && echo "signals end headless runs cleanly"
[ $failures -eq 0 ]
