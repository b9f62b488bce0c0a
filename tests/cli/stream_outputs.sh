#!/usr/bin/env bash
# Traces and recordings as the real program writes them, as the run goes: a write that
# fails ends the run right there with one line naming the file, exit status 1, and a run
# that is killed keeps what it wrote, in whole lines.
set -uo pipefail
kib="$(realpath "$1")"
work="$(mktemp -d)"; trap 'rm -rf "$work"' EXIT
cd "$work"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The walking game, as many games as asked: each man walks Right and Left in turn every
# 100 ticks until his oxygen runs out (3000 ticks).
walking_games() {
  printf 'now key Space\non=title key C\nnow key P\non=level-prompt key 1\n'
  for ((game = 0; game < $1; game++)); do
    [ "$game" -gt 0 ] && printf 'on=menu key P\non=level-prompt key 1\n'
    for ((turn = 0; turn < 90; turn++)); do
      if ((turn % 2 == 0)); then key=Right; else key=Left; fi
      echo "tick=$((game * 9000 + 1 + turn * 100)) key $key"
    done
  done
  echo 'on=menu quit'
}

# A trace or a recording on a full disk: its first write fails (the first screen line, the
# first key), and the run ends there: no screenshot of the title, no state file.
printf 'now key Space\non=title shot title.png\nnow quit\n' > shot.kib
for option in --trace --record; do
  rm -f HS.DAT title.png state.json
  timeout 60 "$kib" --headless --play shot.kib --hiscores HS.DAT --state state.json \
    "$option" /dev/full 2> err.txt
  status=$?
  [ "$status" -eq 1 ] || fail "$option /dev/full: exit status $status, wanted 1"
  [ "$(cat err.txt)" = "kib: cannot write /dev/full: No space left on device" ] \
    || fail "$option /dev/full: stderr is '$(cat err.txt)'"
  [ ! -e title.png ] || fail "$option /dev/full: the run went on to the title"
  [ ! -e state.json ] || fail "$option /dev/full: the run went on to its end"
done

# A trace that no longer fits (a limit on the file's size) fails in the first game's first
# block of ticks: the run ends there, so the recording holds none of the later keys.
walking_games 1 > walk.kib
rm -f HS.DAT
( trap '' XFSZ; ulimit -f 8; exec timeout 60 "$kib" --headless --play walk.kib --hiscores HS.DAT \
    --trace trace.jsonl --record walk-record.kib --state state.json ) 2>&1 > /dev/null | cat > err.txt
status=${PIPESTATUS[0]}
[ "$status" -eq 1 ] || fail "a trace cut short: exit status $status, wanted 1"
[ "$(cat err.txt)" = "kib: cannot write trace.jsonl: File too large" ] \
  || fail "a trace cut short: stderr is '$(cat err.txt)'"
grep -q 'key Right' walk-record.kib || fail "a trace cut short: the recording lost its first keys"
! grep -q 'key Left' walk-record.kib || fail "a trace cut short: the run went on after the failure"
[ ! -e state.json ] || fail "a trace cut short: the run went on to its end"

# A window game killed where it cannot clean up (sixty-four times as fast, no display
# needed) keeps every line written before its last block of 64 ticks: the screen lines
# at once, then the tick lines after the last of them in whole blocks, and whole lines.
rm -f HS.DAT trace.jsonl
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$kib" --mute --speed 64 --play walk.kib \
  --hiscores HS.DAT --trace trace.jsonl 2> /dev/null &
pid=$!
sleep 1
kill -s KILL "$pid"
wait "$pid" 2> /dev/null
[ "$(grep -c '"screen"' trace.jsonl)" -ge 5 ] || fail "a killed game: the screen lines before play are missing"
[ -z "$(tail -c 1 trace.jsonl)" ] || fail "a killed game: the trace ends inside a line"
grep -qvE '^\{.*\}$' trace.jsonl && fail "a killed game: a line is not whole: $(grep -vE '^\{.*\}$' trace.jsonl | head -n 1)"
ticks_after_screen=$(tac trace.jsonl | grep -m 1 -n '"screen"' | cut -d: -f1)
ticks_after_screen=$((ticks_after_screen - 1))
[ $((ticks_after_screen % 64)) -eq 0 ] \
  || fail "a killed game: $ticks_after_screen tick lines after the last screen line, not whole blocks of 64"
[ "$(grep -c '^{"tick":' trace.jsonl)" -ge 64 ] || fail "a killed game: no block of ticks was written"

[ "$failures" -eq 0 ] && echo "trace and recording outputs: all cases pass"
[ "$failures" -eq 0 ]
