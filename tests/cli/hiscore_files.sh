#!/usr/bin/env bash
# The high-score file as the real program meets it: a table that cannot be written ends
# nothing (the game says why once and plays on, its trace and state the same as ever),
# what is no high-score file ends the program before anything is written, and start-up
# clears away the temporary files of saves that never finished, and nothing else.
set -uo pipefail
kib="$(realpath "$1")"; src="$(realpath "$2")"
work="$(mktemp -d)"; trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT
cd "$work"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
# Parts that test what only POSIX systems have say so and are skipped when the program
# under test is the Windows build under Wine (KIB_SYSTEM=windows).
posix_only() { [ "${KIB_SYSTEM:-}" != windows ] || { echo "skipped on Windows: $*"; false; }; }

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

# A table that cannot be saved because no file may grow (ulimit -f 0): the write fails as
# on a full disk instead of ending the program (SIGXFSZ is ignored), the old table is kept
# whole, no temporary file is left beside it and the game goes on as ever. Its trace and
# messages go through a FIFO and a pipe, which the limit does not hold.
if posix_only "a file-size limit (ulimit -f) standing for a full disk, the trace through a FIFO"; then
mkdir limited
printf '%s' "$default_table" > limited/HS.DAT
mkfifo limited.fifo
cat limited.fifo > trace.jsonl &
reader=$!
( ulimit -f 0; exec timeout 120 "$kib" --headless --play "$replay.kib" --hiscores limited/HS.DAT \
    --trace limited.fifo ) 2>&1 > /dev/null | cat > err.txt
status=${PIPESTATUS[0]}
wait "$reader"
[ "$status" -eq 0 ] || fail "no room for a byte: exit status $status ($(head -n 1 err.txt))"
cmp -s trace.jsonl "$replay.trace" || fail "no room for a byte: the trace differs from the kept one"
said_once "no room for a byte" \
  "^kib: cannot save the high-score table to limited/HS\.DAT: File too large$"
[ "$(cat limited/HS.DAT)" = "$default_table" ] || fail "no room for a byte: the old table was changed"
[ "$(ls -A limited)" = "HS.DAT" ] || fail "no room for a byte: beside it: $(ls -A limited)"
fi

# What is no high-score file ends the program at start-up with one line naming it and
# why, exit status 1, and is left exactly as it was: not even the end mark is added.
printf 'now key Space\non=title quit\n' > start.kib
refused=(
  "no-number.dat|KIB\r\n ten \r\n|line 2 holds no number"
  "long-line.dat|$(printf 'n%.0s' {1..256})\r\n|line 1 is longer than 255 characters"
  "tab.dat|K\tB\r\n 5 \r\n|line 1 holds the byte 9, which no table holds"
  "lone-cr.dat|KIB\r 10000 \r|line 1 holds a carriage return without its line feed"
  "large.dat|$(printf 'L%.0s' {1..4097})|larger than 4096 bytes before its end mark"
  "id_test.pub|ssh-ed25519 AAAAC3NzaC1lZDI1NTE5AAAA kib@host\n|it holds no whole entry"
  "note.txt|buy milk|it holds no whole entry"
)
for case in "${refused[@]}"; do
  IFS='|' read -r name bytes reason <<< "$case"
  printf "$bytes" > "$name"
  cp "$name" "$name.before"
  timeout 60 "$kib" --headless --play start.kib --hiscores "$name" 2> err.txt
  status=$?
  [ "$status" -eq 1 ] || fail "$name: exit status $status, wanted 1"
  said_once "$name" "^kib: $name: .*$reason"
  cmp -s "$name" "$name.before" || fail "$name: the file was changed"
done

# Start-up removes the temporary files of saves that never finished, and nothing else.
if posix_only "stale temporary files named after this system's process ids (Windows' own are tested in its suites)"; then
mkdir temps
printf '%s' "$default_table" > temps/HS.DAT
sleep 60 & alive=$!
( exit 0 ) & ended=$!; wait "$ended"
touch temps/.HS.DAT.tmp-$ended-0-0 temps/.HS.DAT.tmp-$alive-0-0 temps/.HS.DAT.tmp-$ended-0 \
  temps/notes.txt
touch -d '2 hours ago' temps/.HS.DAT.tmp-$alive-1-0
timeout 60 "$kib" --headless --play start.kib --hiscores temps/HS.DAT 2> err.txt
status=$?
kill "$alive"
[ "$status" -eq 0 ] || fail "stale temporary files: exit status $status ($(head -n 1 err.txt))"
left="$(cd temps && ls -A | sort | tr '\n' ' ')"
want="$(printf '%s\n' .HS.DAT.tmp-$alive-0-0 .HS.DAT.tmp-$ended-0 HS.DAT notes.txt | sort | tr '\n' ' ')"
[ "$left" = "$want" ] || fail "stale temporary files: left [$left], wanted [$want]"
fi

[ "$failures" -eq 0 ] && echo "high-score files: all cases pass"
[ "$failures" -eq 0 ]
