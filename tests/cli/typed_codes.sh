#!/usr/bin/env bash
# Typed room codes at the menu, played headless: KIB3 starts in room 3, KIB6 goes straight
# to the escape and the halftime of the level, a fifth character empties the code, and a
# code for no room starts in room 1.
set -euo pipefail
kib="$1"
work="$(mktemp -d)"; trap 'rm -rf "$work"' EXIT
failures=0

# play CODE LEVEL AWAIT: types CODE at the title, starts a game at LEVEL and quits once
# the screen AWAIT comes; prints the screen lines of the trace.
play() {
  local code="$1" level="$2" await="$3"
  printf 'now key Space\non=title text %s\nnow key P\non=level-prompt key %s\non=%s quit\n' \
    "$code" "$level" "$await" > "$work/script.kib"
  rm -f "$work/HS.DAT"
  timeout 60 "$kib" --headless --play "$work/script.kib" --hiscores "$work/HS.DAT" \
    --trace "$work/trace.jsonl" --state "$work/state.json"
  grep '"screen"' "$work/trace.jsonl" | sed -E 's/,"tick".*//'
}

expect() {
  local what="$1" want="$2" got="$3"
  if grep -qF -- "$want" <<<"$got"; then
    echo "ok: $what"
  else
    echo "FAILED: $what: no $want in"; echo "$got"; failures=$((failures + 1))
  fi
}

got="$(play KIB3 1 room)"
expect "KIB3 starts in room 3" '{"screen":"room","room":3' "$got"
expect "the code is emptied" '"typed_code":""' "$(cat "$work/state.json")"

got="$(play KIB6 2 halftime)"
expect "KIB6 goes to the escape" '{"screen":"escape"' "$got"
expect "and to the level's halftime" '{"screen":"halftime","number":2' "$got"
if grep -q '"screen":"room"' <<<"$got"; then
  echo "FAILED: the escape came after a room"; failures=$((failures + 1))
fi

got="$(play KIB3Z 1 room)"
expect "a fifth character empties the code" '{"screen":"room","room":1' "$got"

got="$(play KIB8 1 room)"
expect "a code for no room starts in room 1" '{"screen":"room","room":1' "$got"
expect "and is emptied" '"typed_code":""' "$(cat "$work/state.json")"

got="$(play kib3 1 room)"
expect "a code in small letters is no code" '{"screen":"room","room":1' "$got"

[ $failures -eq 0 ]
