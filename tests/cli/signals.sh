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
# Parts that test what only POSIX systems have say so and are skipped when the program
# under test is the Windows build under Wine (KIB_SYSTEM=windows).
posix_only() { [ "${KIB_SYSTEM:-}" != windows ] || { echo "skipped on Windows: $*"; false; }; }
# Ctrl+C comes to a Windows console program as SIGINT does here.
signals=(INT)
if posix_only "SIGTERM (Windows sends a console program its own events)"; then signals=(TERM INT); fi
for signal in "${signals[@]}"; do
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

# The handlers are in place before the script is read: a signal that comes while the
# script is still coming (here through a pipe, whose writer opens it once the program is
# reading it) ends the run at its first check, its trace and state complete.
# A program that has died (the fault) has closed the pipe: the writing fails, no more.
if posix_only "a signal while the script comes through a FIFO"; then
trap '' PIPE
mkfifo "$work/coming.kib"
rm -f "$work/trace.jsonl" "$work/state.json"
"$kib" --headless --play "$work/coming.kib" --hiscores "$work/HS.DAT" \
  --trace "$work/trace.jsonl" --state "$work/state.json" &
pid=$!
exec 3>"$work/coming.kib"
kill -s TERM "$pid"
sleep 0.2
echo 'now key Space' >&3 2>/dev/null || true
exec 3>&-
status=0; wait "$pid" || status=$?
if [ "$status" -ne 143 ]; then
  echo "FAILED: SIGTERM while reading: exit status $status, not 143"; failures=$((failures + 1))
fi
if ! tail -n 1 "$work/trace.jsonl" 2>/dev/null | grep -q '"screen":"exit"'; then
  echo "FAILED: SIGTERM while reading: no trace ending with the exit"; failures=$((failures + 1))
fi
if [ ! -s "$work/state.json" ]; then
  echo "FAILED: SIGTERM while reading: no state file"; failures=$((failures + 1))
fi
fi

[ $failures -eq 0 ] && echo "signals end headless runs cleanly"
[ $failures -eq 0 ]
