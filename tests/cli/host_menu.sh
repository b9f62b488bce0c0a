#!/usr/bin/env bash
# The host menu in a real window (Xvfb, keys from xdotool, the window read back with
# ImageMagick's import): F1 opens it in play and the game's clock stands still while it is
# open; Right on Picture changes the window's picture at once, and the next start opens
# in the mode chosen; a letter taken as another key of Jump jumps in play at once; Leave
# the game ends the run.
# Skipped (status 77) without Xvfb, xdotool, ImageMagick or Python.
set -euo pipefail
kib="$(realpath "$1")"
source "$(dirname "$0")/../support/window_test.sh"
needs_tools Xvfb xdotool import python3
own_display 1366x768x24
settings="$XDG_CONFIG_HOME/moppler-kib/settings.toml"
cd "$work"

start() {
  ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" "$kib" --mute --trace "$work/trace" \
    --record "$work/record" --hiscores "$work/HS.DAT" > "$work/out" 2> "$work/err" &
  kib_pid=$!
  window="$(xdotool search --sync --name 'Moppler Kib' | head -n1)"
  sleep 0.5
}
finish() {
  set +e
  wait "$kib_pid"
  code=$?
  set -e
  kib_pid=""
  [ "$code" -eq 0 ] || fail "the window ended with status $code: $(head -c 300 "$work/err")"
}
# The window's picture as the player sees it, and the width of what is not black in it.
shot() { import -window "$window" -depth 8 "$work/$1.ppm"; }
lit_width() {
  python3 - "$work/$1.ppm" <<'EOF'
import sys
data = open(sys.argv[1], 'rb').read()
fields, at = [], 0
while len(fields) < 4:  # P6, width, height, the largest value
    while data[at:at + 1].isspace(): at += 1
    start = at
    while not data[at:at + 1].isspace(): at += 1
    fields.append(data[start:at])
width, height = int(fields[1]), int(fields[2])
pixels = data[at + 1:]
columns = [x for x in range(width)
           if any(max(pixels[(y * width + x) * 3:(y * width + x) * 3 + 3]) > 24
                  for y in range(0, height, 2))]
print(columns[-1] - columns[0] + 1 if columns else 0)
EOF
}

start
xdotool key space
sleep 0.7
xdotool key p
sleep 0.5
xdotool key 1
sleep 1
# An End before the menu and one after it, four seconds of the menu apart.
xdotool key End
sleep 0.3
xdotool key F1
sleep 1
shot sharp
xdotool key Down Right
sleep 0.5
shot integer
sleep 2.5
xdotool key Escape
sleep 0.3
xdotool key End
sleep 0.3
# The letter J before it is a key of Jump, then taken as one in the menu.
xdotool keydown j
sleep 0.3
xdotool keyup j
sleep 0.5
xdotool key F1
sleep 0.2
xdotool key Down Down Down Down Down Return Down Down Down Down Down Down Return
sleep 0.2
xdotool key j
sleep 0.2
xdotool key Escape Escape
sleep 0.3
xdotool keydown j
sleep 0.3
xdotool keyup j
sleep 1
# Leave the game, the menu's last entry, ends the program.
xdotool key F1
sleep 0.2
xdotool key Up Return
finish

grep -q '"screen":"room","room":1' "$work/trace" || fail "the game never reached room 1"
tail -n1 "$work/trace" | grep -q '"screen":"exit"' \
  || fail "Leave the game did not end the run: $(tail -n1 "$work/trace" | head -c 200)"
# The two Ends as the recording stamped them with the game's clock.
mapfile -t ends < <(sed -n 's/^t=\([0-9.]*\) key End$/\1/p' "$work/record")
if [ "${#ends[@]}" -ne 2 ]; then
  fail "the recording holds ${#ends[@]} End keys, not 2: $(cat "$work/record")"
else
  ticks="$(awk -v from="${ends[0]}" -v to="${ends[1]}" \
    '/"tick"/ { t = $0; sub(/.*"t":/, "", t); sub(/,.*/, "", t); if (t + 0 >= from + 0 && t + 0 <= to + 0) n++ }
     END { print n + 0 }' "$work/trace")"
  # About a second of play apart (30 ticks); four more seconds of a running clock would
  # be 120 more ticks.
  [ "$ticks" -lt 60 ] \
    || fail "$ticks ticks between the End before the menu (t=${ends[0]}) and after it (t=${ends[1]})"
fi
sharp="$(lit_width sharp)"
integer="$(lit_width integer)"
# The window is 920x690 here: sharp fills it, integer shows a 640x400 picture in it, so
# room 1 is narrower.
[ "$sharp" -gt 660 ] || fail "the sharp picture is only $sharp pixels wide"
[ "$integer" -le 641 ] && [ "$integer" -gt 500 ] \
  || fail "Right on Picture did not change the picture to integer: $integer pixels wide"
grep -Eq "^picture = [\"']integer[\"']" "$settings" 2>/dev/null \
  || fail "the settings file does not remember the picture: $(cat "$settings" 2>/dev/null)"
grep -Eq "^space = .*[\"']J[\"']" "$settings" 2>/dev/null \
  || fail "the settings file does not remember J for Jump: $(cat "$settings" 2>/dev/null)"
# J typed a letter before it was a key of Jump, and held the trigger after (the Space
# that started the game held it too, long before).
grep -q 'key j$' "$work/record" || fail "J before the binding was not the letter j"
jump_t="$(awk '/ key j$/ { seen = 1 } seen && / button 1$/ { sub(/^t=/, "", $1); print $1; exit }' \
  "$work/record")"
if [ -z "$jump_t" ]; then
  fail "J as a key of Jump never held the trigger"
else
  first_jump="$(grep '"state":2,' "$work/trace" | head -n1 | sed 's/.*"t":\([0-9.]*\),.*/\1/')"
  [ -n "$first_jump" ] || fail "the hero never jumped"
  [ -z "$first_jump" ] || awk -v a="$first_jump" -v b="$jump_t" 'BEGIN { exit !(a + 0 >= b + 0) }' \
    || fail "the hero jumped at t=$first_jump, before J was a key of Jump (t=$jump_t)"
fi

# The next start opens in the mode chosen: at integer's own size on this desktop, the
# picture at 3 by 3 with no bars, where sharp's is 920x690.
start
geometry="$(xdotool getwindowgeometry "$window" | grep Geometry)"
kill -TERM "$kib_pid"
finish
[[ "$geometry" == *960x600* ]] || fail "the second start is not in integer: $geometry"

echo "ticks between the Ends around the menu: ${ticks:-?}; lit width sharp $sharp, integer $integer"
[ $status -eq 0 ] && echo "the menu stops the clock, changes the picture at once and for the next start, and takes J for Jump"
exit $status
