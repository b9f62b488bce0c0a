#!/usr/bin/env bash
# A run stopped by SIGTERM, SIGINT or SIGHUP (as `timeout`, Ctrl+C and a closed terminal
# stop it) still writes its whole trace, ending with the exit, and its state file, says
# which signal ended it on standard error and in its exit status (128 + the signal
# headless, 0 in the window) -- within a second, also while it waits for a FIFO's
# reader, for a reader that has stopped reading, or for a script that stalls. A reader
# that goes away is a failed write: one line, exit status 1.
set -euo pipefail
kib="$(realpath "$1")"
work="$(mktemp -d)"; trap 'rm -rf "$work"' EXIT
# Stays at the title for years of game time, an event every half hour (a headless run
# that waits more than an hour for its next event ends by itself).
{ echo 'now key Space'; for i in $(seq 1 20000); do echo "t=$((i * 1800000)) stick 70 70"; done; } \
  > "$work/forever.kib"
# Starts a game and lets it play on by itself: the hero stands while his oxygen runs out.
{ printf 'now key Space\non=title key C\nnow key P\non=level-prompt key 1\n'
  for i in $(seq 1 2000); do echo "t=$((i * 1800000)) stick 70 70"; done; } > "$work/play.kib"
failures=0
# Parts that test what only POSIX systems have say so and are skipped when the program
# under test is the Windows build under Wine (KIB_SYSTEM=windows).
posix_only() { [ "${KIB_SYSTEM:-}" != windows ] || { echo "skipped on Windows: $*"; false; }; }
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

# whole_lines WHAT FILE: every line of the file is one JSON object, the last one ended too.
whole_lines() {
  [ ! -s "$2" ] && return 0
  [ -z "$(tail -c 1 "$2")" ] || fail "$1: the trace ends inside a line"
  ! grep -qvE '^\{.*\}$' "$2" || fail "$1: a trace line is not whole: $(grep -vE '^\{.*\}$' "$2" | head -c 200)"
}

# Ctrl+C comes to a Windows console program as SIGINT does here (Wine turns SIGINT into
# it); the console's other events have no signal that brings them under Wine.
signals=(INT)
if posix_only "SIGTERM and SIGHUP (Windows sends a console program its own events)"; then
  signals=(TERM INT HUP)
fi
for signal in "${signals[@]}"; do
  rm -f "$work/trace.jsonl" "$work/state.json"
  "$kib" --headless --play "$work/forever.kib" --hiscores "$work/HS.DAT" \
    --trace "$work/trace.jsonl" --state "$work/state.json" 2> "$work/err.txt" &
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
  [ "$(cat "$work/err.txt")" = "kib: ended by SIG$signal" ] \
    || fail "SIG$signal: stderr is '$(cat "$work/err.txt")'"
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
  --trace "$work/trace.jsonl" --state "$work/state.json" 2> "$work/err.txt" &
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
[ "$(cat "$work/err.txt")" = "kib: ended by SIGTERM" ] \
  || fail "SIGTERM while reading: stderr is '$(cat "$work/err.txt")'"
fi

if posix_only "runs waiting on FIFOs and pipes, stopped by signals"; then
# Runs that wait on a pipe, stopped. `timeout` sends the signal after the run has settled
# into its wait, and kills the run (status 137) if it has not ended a second later.
#   unread-trace   the trace is a FIFO that no one opens: the run waits to open it
#   stalled-trace  the trace's reader opened the FIFO and reads nothing: the run fills
#                  the pipe in play and waits to write
#   stalled-script the script comes through a FIFO whose writer wrote half a line
#   unopened-script the script is a FIFO that no one opens to write: the run waits to
#                  open it
# The window runs on SDL's dummy drivers, sixty-four times as fast so that its trace
# fills a pipe as soon.
window=(env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$kib" --mute --speed 64)
headless=("$kib" --headless)
declare -A settle=([headless]=0.5 [window]=1)
for host in headless window; do
  for wait_on in unread-trace stalled-trace stalled-script unopened-script; do
    for signal in TERM INT HUP; do
      what="$host, $wait_on, SIG$signal"
      cd "$work"; rm -rf stopped; mkdir stopped; cd stopped
      mkfifo pipe
      script="$work/play.kib"
      trace=trace.jsonl
      case "$wait_on" in
        unread-trace) trace=pipe ;;
        stalled-trace) trace=pipe; exec 4<>pipe ;;
        stalled-script) script=pipe; exec 4<>pipe; printf 'now key Sp' >&4 ;;
        unopened-script) script=pipe ;;
      esac
      if [ "$host" = headless ]; then run=("${headless[@]}"); want=$((128 + $(kill -l "$signal")))
      else run=("${window[@]}"); want=0; fi
      status=0
      timeout --preserve-status -s "$signal" -k 1 "${settle[$host]}" "${run[@]}" --play "$script" \
        --hiscores HS.DAT --trace "$trace" --state state.json 2> err.txt || status=$?
      if [ "$wait_on" = stalled-trace ]; then
        dd if=/dev/fd/4 of=trace.jsonl iflag=nonblock bs=1M count=1 status=none 2> /dev/null || true
      fi
      exec 4<&- 4>&-
      [ "$status" -ne 137 ] || { fail "$what: still running a second after the signal"; continue; }
      [ "$status" -eq "$want" ] || fail "$what: exit status $status, not $want"
      [ "$(cat err.txt)" = "kib: ended by SIG$signal" ] || fail "$what: stderr is '$(head -c 300 err.txt)'"
      grep -qE '^\{"tick":.*"hiscores":\[.*\]\}$' state.json 2> /dev/null || fail "$what: no state file"
      whole_lines "$what" trace.jsonl
      case "$wait_on" in
        stalled-trace)
          grep -q '"screen":"room"' state.json || fail "$what: the state is not of play"
          [ "$(grep -c '^{"tick":' trace.jsonl)" -ge 64 ] || fail "$what: the trace holds no ticks" ;;
        stalled-script | unopened-script)
          tail -n 1 trace.jsonl | grep -q '"screen":"exit"' || fail "$what: the trace does not end with the exit" ;;
      esac
    done
  done
done
fi

# A reader that has gone away (once it has what it wants) is a write that fails: the run
# ends with one line naming the file, exit status 1. What went into the pipe is whole
# lines: a reader that takes one read of it and goes gets whole lines.
if posix_only "a trace into /dev/stdout whose reader goes away (a named pipe's is tested in the suites)"; then
cd "$work"; rm -rf gone; mkdir gone; cd gone
for reader in "head -c 1000" "dd bs=1M count=1 status=none"; do
  status=0
  "$kib" --headless --play "$work/play.kib" --hiscores HS.DAT --trace /dev/stdout 2> err.txt \
    | $reader > read.jsonl || status=${PIPESTATUS[0]}
  [ "$status" -eq 1 ] || fail "a reader that went away ($reader): exit status $status, wanted 1"
  [ "$(cat err.txt)" = "kib: cannot write /dev/stdout: Broken pipe" ] \
    || fail "a reader that went away ($reader): stderr is '$(cat err.txt)'"
  [ "$reader" = "head -c 1000" ] || whole_lines "a reader that went away ($reader)" read.jsonl
done
fi

[ $failures -eq 0 ] && echo "signals end runs cleanly"
[ $failures -eq 0 ]
