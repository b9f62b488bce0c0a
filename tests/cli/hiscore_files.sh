#!/usr/bin/env bash
# The high-score file as the real program meets it: a table that cannot be written ends
# nothing (the game says why once and plays on, its trace and state the same as ever),
# and what is no high-score file ends the program before anything is written.
set -uo pipefail
kib="$(realpath "$1")"; src="$(realpath "$2")"
work="$(mktemp -d)"; trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT
cd "$work"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The game-over replay ends with a new entry in the table, so it saves the table once.
replay="$src/tests/replays/game-over"
default_table=$'KIB\r\n 10000 \r\nKIB\r\n 8000 \r\nKIB\r\n 6000 \r\nKIB\r\n 5000 \r\nKIB\r\n 2000 \r\n\x1a'

# play HISCORES: the game-over replay with that table; sets status, err, trace and state.
play() {
  rm -f trace.jsonl state.json
  timeout 120 "$kib" --headless --play "$replay.kib" --hiscores "$1" \
    --trace trace.jsonl --state state.json 2> err.txt
  status=$?
}

# played_as_ever WHAT: the run ended with status 0 and the kept trace and state (the
# state holds the table as it stands in memory, the new entry included).
played_as_ever() {
  [ "$status" -eq 0 ] || fail "$1: exit status $status ($(head -n 1 err.txt))"
  cmp -s trace.jsonl "$replay.trace" || fail "$1: the trace differs from the kept one"
  cmp -s state.json "$replay.state" || fail "$1: the state differs from the kept one"
}

# said_once WHAT PATTERN: exactly one line on stderr, matching PATTERN.
said_once() {
  [ "$(wc -l < err.txt)" -eq 1 ] || fail "$1: $(wc -l < err.txt) lines on stderr, wanted 1"
  grep -qE -- "$2" err.txt || fail "$1: stderr is not /$2/: $(head -n 2 err.txt)"
}

# A table the player made read-only: loaded, then its save refused.
printf '%s' "$default_table" > readonly.dat
chmod 444 readonly.dat
play readonly.dat
played_as_ever "a read-only table"
said_once "a read-only table" \
  "^kib: cannot save the high-score table to readonly\.dat: it is read-only$"
[ "$(cat readonly.dat)" = "$default_table" ] || fail "a read-only table: the file was changed"

# A table whose folder is not there: neither made at start-up nor saved; said once.
play missing/HS.DAT
played_as_ever "a folder that is not there"
said_once "a folder that is not there" \
  "^kib: cannot save the high-score table to missing/HS\.DAT: No such file or directory$"
[ ! -e missing ] || fail "a folder that is not there: it was made"

# A writable table is saved, and nothing else is left beside it.
mkdir fine
play fine/HS.DAT
played_as_ever "a writable table"
[ ! -s err.txt ] || fail "a writable table: stderr says $(head -n 1 err.txt)"
grep -q "Replay" fine/HS.DAT || fail "a writable table: the new entry was not saved"
[ "$(ls -A fine)" = "HS.DAT" ] || fail "a writable table: beside it: $(ls -A fine)"

[ "$failures" -eq 0 ] && echo "high-score files: all cases pass"
[ "$failures" -eq 0 ]
