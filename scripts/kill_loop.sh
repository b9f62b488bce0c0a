#!/usr/bin/env bash
# The kill loop: a headless game that saves the high-score table, killed with SIGKILL at a
# random moment, again and again. After every kill the table must be whole: byte for byte
# one of the tables the run goes through (the one it found, the same with its end mark
# added at start-up, or the one saved after the new entry). A kill that leaves one of the
# save's temporary files beside the table certainly came during a save; the loop goes on
# until that many kills did. At the end one more start, not killed, must leave no
# temporary file behind. Not part of CI: it runs for some minutes.
#
#   scripts/kill_loop.sh KIB [KILLS_DURING_SAVES] [FOLDER]
#
# KILLS_DURING_SAVES is 1000 by default. FOLDER (a fresh temporary folder by default, on
# the disk of $TMPDIR) is where the table lives; a real disk makes each save's fsync take
# the time it takes for a player.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
kib="$(realpath "$1")"
wanted="${2:-1000}"
work="$(mktemp -d "${3:-${TMPDIR:-/tmp}}/kib-kill-loop-XXXXXX")"
trap 'rm -rf "$work"' EXIT
table="$work/HS.DAT"
script="$here/tests/replays/game-over.kib"

# The default table without its end mark: start-up adds the mark (a save of its own),
# and the game-over replay's new entry is saved at its end.
found=$'KIB\r\n 10000 \r\nKIB\r\n 8000 \r\nKIB\r\n 6000 \r\nKIB\r\n 5000 \r\nKIB\r\n 2000 \r\n'
printf '%s' "$found" > "$work/found"
printf '%s\x1a' "$found" > "$work/marked"
printf '%s' "$found" > "$table"
"$kib" --headless --play "$script" --hiscores "$table"
cp "$table" "$work/saved"
if cmp -s "$work/saved" "$work/marked"; then
  echo "kill_loop: the replay saved no new entry" >&2; exit 1
fi

temporaries() {
  find "$work" -maxdepth 1 -name '.HS.DAT.tmp-*' | wc -l
}

# How long a whole run takes, so that the kills fall anywhere in it.
start_ns="$(date +%s%N)"
for _ in 1 2 3 4 5; do
  printf '%s' "$found" > "$table"
  "$kib" --headless --play "$script" --hiscores "$table"
done
run_us=$((($(date +%s%N) - start_ns) / 5000))
echo "one run takes about $((run_us / 1000)) ms; killing runs at random moments in it"

kills=0 during_saves=0 damaged=0
# Some kills come between saves; give up when far too few come during one.
most_kills=$((wanted * 50))
while [ "$during_saves" -lt "$wanted" ] && [ "$kills" -lt "$most_kills" ]; do
  printf '%s' "$found" > "$table"
  "$kib" --headless --play "$script" --hiscores "$table" 2>/dev/null &
  pid=$!
  delay_us=$(((RANDOM * 32768 + RANDOM) % (run_us + run_us / 5)))
  sleep "$(printf '%d.%06d' $((delay_us / 1000000)) $((delay_us % 1000000)))"
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  kills=$((kills + 1))
  if ! cmp -s "$table" "$work/found" && ! cmp -s "$table" "$work/marked" &&
     ! cmp -s "$table" "$work/saved"; then
    damaged=$((damaged + 1))
    echo "kill $kills: the table is damaged:"; od -c "$table" | head -n 8
    cp "$table" "$work/../kib-kill-loop-damaged-$kills.dat"
  fi
  # A temporary file of this run's own: it was killed during a save.
  if [ -n "$(find "$work" -maxdepth 1 -name ".HS.DAT.tmp-$pid-*")" ]; then
    during_saves=$((during_saves + 1))
  fi
  if [ $((kills % 500)) -eq 0 ]; then
    echo "$kills kills, $during_saves during saves (a temporary file left), $damaged tables damaged"
  fi
done

# The next start removes the stale temporaries of the killed runs.
left="$(temporaries)"
printf '%s' "$found" > "$table"
"$kib" --headless --play "$script" --hiscores "$table"
after="$(temporaries)"
echo "kills: $kills; during saves (a temporary file left beside the table): $during_saves"
echo "tables damaged: $damaged; temporary files before the last start: $left, after it: $after"
cmp -s "$table" "$work/saved" || { echo "the last start did not save its table"; exit 1; }
[ "$during_saves" -ge "$wanted" ] || { echo "fewer than $wanted kills came during saves"; exit 1; }
[ "$damaged" -eq 0 ] && [ "$after" -eq 0 ]
