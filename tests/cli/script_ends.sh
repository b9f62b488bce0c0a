#!/usr/bin/env bash
# How a headless run ends when its script cannot go on: an event that can no longer come
# (its tick has passed, the program ended before it, or it waited more than an hour of
# game time) ends the run with FILE:LINE, its trace and state complete, exit status 3; a
# script file over 64 MiB is refused before anything runs, exit status 2.
set -uo pipefail
kib="$(realpath "$1")"
work="$(mktemp -d)"; trap 'rm -rf "$work"' EXIT
cd "$work"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
# Parts that test what only POSIX systems have say so and are skipped when the program
# under test is the Windows build under Wine (KIB_SYSTEM=windows).
posix_only() { [ "${KIB_SYSTEM:-}" != windows ] || { echo "skipped on Windows: $*"; false; }; }

# name | script lines | the message after "kib: "
cases=(
  "tick-passed|now key Space\non=title key C\nnow key P\non=level-prompt key 1\ntick=40 key Right\ntick=30 key Left\n|tick-passed.kib:6: tick=30 has passed: the run is at tick 40"
  "never-comes|now key Space\non=title key Esc\n# the program has ended by then\non=room quit\n|never-comes.kib:4: the program ended before this event came"
  "hour|now key Space\nt=3600001 quit\n|hour.kib:2: waited more than an hour of game time for this event"
)
for case in "${cases[@]}"; do
  IFS='|' read -r name lines message <<< "$case"
  printf "$lines" > "$name.kib"
  rm -f HS.DAT trace.jsonl state.json
  timeout 60 "$kib" --headless --play "$name.kib" --hiscores HS.DAT \
    --trace trace.jsonl --state state.json 2> err.txt
  status=$?
  [ "$status" -eq 3 ] || fail "$name: exit status $status, wanted 3 ($(head -n 1 err.txt))"
  [ "$(cat err.txt)" = "kib: $message" ] || fail "$name: stderr is '$(cat err.txt)', wanted 'kib: $message'"
  tail -n 1 trace.jsonl | grep -q '^{"screen":"exit",' || fail "$name: the trace does not end with the exit"
  grep -qE '"hiscores":\[.*\]\}$' state.json || fail "$name: the state file is not complete"
done

# An hour is the longest wait, not too long: the same script an instant sooner plays.
printf 'now key Space\nt=3600000 quit\n' > in-time.kib
timeout 60 "$kib" --headless --play in-time.kib --hiscores HS.DAT 2> err.txt
status=$?
[ "$status" -eq 0 ] || fail "in-time: exit status $status ($(head -n 1 err.txt))"

# 64 MiB is the most a script may hold: the events, then a comment of NUL bytes.
printf 'now key Space\nnow quit\n#' > large.kib
truncate -s 64M large.kib
rm -f HS.DAT trace.jsonl state.json
timeout 60 "$kib" --headless --play large.kib --hiscores HS.DAT 2> err.txt
status=$?
[ "$status" -eq 0 ] || fail "a 64 MiB script: exit status $status ($(head -n 1 err.txt))"
truncate -s $((64 * 1024 * 1024 + 1)) large.kib
rm -f HS.DAT
timeout 60 "$kib" --headless --play large.kib --hiscores HS.DAT \
  --trace trace.jsonl --state state.json 2> err.txt
status=$?
[ "$status" -eq 2 ] || fail "a script over 64 MiB: exit status $status, wanted 2"
[ "$(cat err.txt)" = "kib: large.kib: 67108865 bytes, more than the 64 MiB a script may hold" ] \
  || fail "a script over 64 MiB: stderr is '$(cat err.txt)'"
for file in HS.DAT trace.jsonl state.json; do
  [ ! -e "$file" ] || fail "a script over 64 MiB: $file was written although nothing ran"
done

# What has no size before it is read (a pipe, a device) plays, or is refused once more than
# 64 MiB have come.
if posix_only "a script from a pipe (/dev/fd/N)"; then
  timeout 60 "$kib" --headless --play <(printf 'now key Space\nnow quit\n') --hiscores HS.DAT \
    2> err.txt
  status=$?
  [ "$status" -eq 0 ] || fail "a script from a pipe: exit status $status ($(head -n 1 err.txt))"
fi
timeout 60 "$kib" --headless --play /dev/zero --hiscores HS.DAT 2> err.txt
status=$?
[ "$status" -eq 2 ] || fail "/dev/zero: exit status $status, wanted 2"
[ "$(cat err.txt)" = "kib: /dev/zero: more than the 64 MiB a script may hold" ] \
  || fail "/dev/zero: stderr is '$(cat err.txt)'"

[ "$failures" -eq 0 ] && echo "script ends: all cases pass"
[ "$failures" -eq 0 ]
