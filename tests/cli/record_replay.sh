#!/usr/bin/env bash
# A headless game played from a script and recorded, then the recording played back:
# both runs must give the same trace and the same state file, line for line.
set -euo pipefail
kib="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
work="$(mktemp -d)"; trap 'rm -rf "$work"' EXIT
cd "$work"

cat > game.kib <<'SCRIPT'
# the high-score prompt, keyboard control, level 1
now key Space
on=title key C
now key P
on=level-prompt key 1
tick=10 key Right
tick=40 key Space
tick=80 key Left
tick=120 key End
tick=121 key PgDn
tick=150 key Up
tick=200 key Esc
# back to joystick control for a second game at level 2
now key c
now key p
on=level-prompt text 2
tick=240 stick 140 70
tick=260 button 1
now button 0
tick=280 stick 0 19.5
tick=300 stick 70 70
tick=320 key Esc
now key Esc
SCRIPT

run() {  # run NAME SCRIPT [more options]
  local name="$1" script="$2"; shift 2
  rm -f HS.DAT
  timeout 120 "$kib" --headless --play "$script" --hiscores HS.DAT \
    --trace "$name.jsonl" --state "$name.json" "$@"
}

run first game.kib --record recording.kib
run replay recording.kib

grep -qvE '^t=[0-9]+(\.[0-9]{1,3})? (key [^ ]+|stick [0-9.]+ [0-9.]+|button [01]|quit)$' recording.kib \
  && { echo "the recording holds a line that is not a timed input event:"; \
       grep -vE '^t=[0-9]+(\.[0-9]{1,3})? ' recording.kib | head -n 3; exit 1; }
grep -q '^{"screen":"room","room":1,' first.jsonl || { echo "the first run never reached room 1"; exit 1; }
grep -q '^{"tick":300,' first.jsonl || { echo "the first run has no line for tick 300"; exit 1; }
[ "$(tail -n 1 first.jsonl | cut -c1-16)" = '{"screen":"exit"' ] \
  || { echo "the first trace does not end with the exit: $(tail -n 1 first.jsonl)"; exit 1; }

if ! cmp -s first.jsonl replay.jsonl; then
  echo "the replayed trace differs from the recorded run:"
  diff first.jsonl replay.jsonl | head -n 10 || true
  exit 1
fi
if ! cmp -s first.json replay.json; then
  echo "the replayed state differs:"; diff first.json replay.json || true; exit 1
fi
echo "record and replay agree on $(wc -l < first.jsonl) trace lines"
