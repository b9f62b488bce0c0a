#!/usr/bin/env bash
# The window host on SDL's dummy drivers: a short script plays in real time and ends the
# run cleanly with its trace written; and with no window system at all the program says
# so in one line and exits with status 1.
set -euo pipefail
kib="$(realpath "$1")"; src="$2"
work="$(mktemp -d)"; trap 'rm -rf "$work"' EXIT
status=0
fail() { echo "$1"; status=1; }

printf '%s\n' '# through the instructions and the high-score prompt, then stop' \
  'now key Space' 'now key Space' 't=500 quit' > "$work/short.kib"

start_ms=$(date +%s%3N)
set +e
(cd "$work" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 30 "$kib" \
  --play "$work/short.kib" --trace "$work/short.trace" --hiscores "$work/HS.DAT" \
  > "$work/out" 2> "$work/err")
code=$?
set -e
elapsed_ms=$(( $(date +%s%3N) - start_ms ))
[ $code -eq 0 ] || fail "dummy drivers: exit status $code, stderr: $(head -c 500 "$work/err")"
[ -s "$work/err" ] && fail "dummy drivers: unexpected stderr: $(head -c 500 "$work/err")"
grep -q '"screen":"instructions"' "$work/short.trace" 2>/dev/null \
  || fail "dummy drivers: the trace has no instructions screen line"
grep -q '"screen":"exit"' "$work/short.trace" 2>/dev/null \
  || fail "dummy drivers: the trace does not end with the exit screen"
# The window host keeps to the wall clock: half a second of game time takes that long.
[ $elapsed_ms -ge 450 ] || fail "dummy drivers: 500 ms of play took only $elapsed_ms ms"

# Parts that test what only POSIX systems have say so and are skipped when the program
# under test is the Windows build under Wine (KIB_SYSTEM=windows).
posix_only() { [ "${KIB_SYSTEM:-}" != windows ] || { echo "skipped on Windows: $*"; false; }; }
if posix_only "a machine with no window system (Windows always has its own)"; then
set +e
(cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 30 "$kib" \
  --hiscores "$work/none.dat" > "$work/out" 2> "$work/err")
code=$?
set -e
[ $code -eq 1 ] || fail "no display: exit status $code, expected 1"
lines=$(wc -l < "$work/err")
[ "$lines" -eq 1 ] || fail "no display: $lines lines on stderr: $(head -c 500 "$work/err")"
grep -q '^kib: no display' "$work/err" || fail "no display: stderr says: $(cat "$work/err")"
fi

[ $status -eq 0 ] && echo "the window host runs on the dummy drivers and reports a missing display"
exit $status
