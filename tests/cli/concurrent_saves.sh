#!/usr/bin/env bash
# Two games that end at once and save the same table keep both their entries: each save
# reads the table on disk again under a lock on the table file, and leaves no file of
# its own beside it.
set -uo pipefail
kib="$(realpath "$1")"; src="$(realpath "$2")"
work="$(mktemp -d)"; trap 'rm -rf "$work"' EXIT
cd "$work"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The game-over replay scores 4000 and types a name; a table with room for two of them.
for name in Alice Bobby; do
  sed "s/^on=hiscore-entry text Replayx$/on=hiscore-entry text ${name}x/" \
    "$src/tests/replays/game-over.kib" > "$name.kib"
  grep -q "text ${name}x" "$name.kib" || { echo "FAIL: the replay types no name"; exit 1; }
done
table=$'KIB\r\n 10000 \r\nKIB\r\n 3000 \r\nKIB\r\n 2000 \r\nKIB\r\n 1000 \r\nKIB\r\n 500 \r\n\x1a'

pairs="${KIB_CONCURRENT_PAIRS:-100}"
# play_pair: both games at once on a fresh table; sets sa and sb.
play_pair() {
  printf '%s' "$table" > HS.DAT
  "$kib" --headless --play Alice.kib --hiscores HS.DAT 2> alice.err & a=$!
  "$kib" --headless --play Bobby.kib --hiscores HS.DAT 2> bobby.err & b=$!
  wait "$a"; sa=$?; wait "$b"; sb=$?
}
# A failed run says why in a line. Under Wine a program now and then dies at its start
# with no word at all (seen also in tests that save nothing): that pair is played again.
died_silently() {
  { [ "$sa" -ne 0 ] && [ ! -s alice.err ]; } || { [ "$sb" -ne 0 ] && [ ! -s bobby.err ]; }
}
for ((i = 1; i <= pairs; i++)); do
  play_pair
  if [ "${KIB_SYSTEM:-}" = windows ] && died_silently; then
    echo "pair $i: a run died under Wine without a word (exit statuses $sa and $sb): played again"
    play_pair
  fi
  [ "$sa" -eq 0 ] && [ "$sb" -eq 0 ] ||
    fail "pair $i: exit statuses $sa and $sb: $(head -c 300 alice.err) $(head -c 300 bobby.err)"
  [ -s alice.err ] && fail "pair $i: Alice's run says $(head -n 1 alice.err)"
  [ -s bobby.err ] && fail "pair $i: Bobby's run says $(head -n 1 bobby.err)"
  names="$(tr -d '\r' < HS.DAT | sed -n '1p;3p;5p;7p;9p' | sort | tr '\n' ' ')"
  [ "$names" = "Alice Bobby KIB KIB KIB " ] || fail "pair $i: the table holds $names"
  [ "$(ls -A)" = "$(printf 'Alice.kib\nBobby.kib\nHS.DAT\nalice.err\nbobby.err')" ] ||
    fail "pair $i: beside the table: $(ls -A | tr '\n' ' ')"
  [ "$failures" -gt 5 ] && break
done

if [ "$failures" -ne 0 ]; then
  echo "concurrent saves: $failures failure(s)"
  exit 1
fi
echo "concurrent saves: $pairs pairs of games kept both entries"
