#!/usr/bin/env bash
# A pause the player can see, in a real window (Xvfb, xdotool, ImageMagick's import): five
# seconds into a pause its notice is still up in the game's top text row and nowhere
# below it; the game's own screenshots, F12's in the pause and a script's shot while a
# notice is up, are those of the screen alone. Skipped (status 77) without Xvfb,
# xdotool, ImageMagick or Python.
set -euo pipefail
kib="$(realpath "$1")"
source "$(dirname "$0")/../support/window_test.sh"
needs_tools Xvfb xdotool import python3
own_display 1366x768x24
cd "$work"

finish() {
  set +e
  wait "$kib_pid"
  code=$?
  set -e
  kib_pid=""
  [ "$code" -eq 0 ] || fail "the window ended with status $code: $(head -c 300 "$work/err")"
}
# The rows of the window's picture, as "ROWS_IN_NOTICE_COLOUR ROWS_BELOW": how many of the
# top text row's pixels (the first ROWS rows) and of the rest are the notice box's grey.
notice_pixels() {
  python3 - "$1" "$2" <<'EOF'
import sys
data = open(sys.argv[1], 'rb').read()
top_rows = int(sys.argv[2])
fields, at = [], 0
while len(fields) < 4:  # P6, width, height, the largest value
    while data[at:at + 1].isspace(): at += 1
    start = at
    while not data[at:at + 1].isspace(): at += 1
    fields.append(data[start:at])
width, height = int(fields[1]), int(fields[2])
pixels = data[at + 1:]
box = bytes([0x20, 0x20, 0x20])
def count(first, last):
    return sum(1 for i in range(first * width, last * width) if pixels[i * 3:i * 3 + 3] == box)
print(count(0, top_rows), count(top_rows, height))
EOF
}

# The instructions wait for a key; the first notice goes after two seconds.
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" "$kib" --mute \
  --hiscores "$work/HS.DAT" > "$work/out" 2> "$work/err" &
kib_pid=$!
window="$(xdotool search --sync --name 'Moppler Kib' | head -n1)"
sleep 2.5
xdotool key Pause
sleep 5
import -window "$window" -depth 8 "$work/paused.ppm"
title="$(xdotool getwindowname "$window")"
xdotool key F12
sleep 0.3
# The next key ends the pause and is not typed: the instructions still wait.
xdotool key space
sleep 2.5
xdotool key F12
sleep 0.3
kill -TERM "$kib_pid"
finish

# The window opens at 920x690 on this desktop: its picture fills it, and the top text row
# is its first 690 * 8 / 200 = 27 rows.
read -r in_top below < <(notice_pixels "$work/paused.ppm" 27)
[ "$in_top" -gt 2000 ] || fail "five seconds into the pause its notice is gone ($in_top pixels)"
[ "$below" -lt 100 ] || fail "the notice reaches below the top text row ($below pixels)"
[[ "$title" == *paused* ]] || fail "the window's title does not say paused: $title"
[ -f kib-0001.png ] && [ -f kib-0002.png ] || fail "F12 wrote no screenshots: $(ls)"
cmp -s kib-0001.png kib-0002.png \
  || fail "the screenshot taken in the pause differs from the one after it"

# A script's shot in the window while the first notice is up, and the same headless.
printf 't=1000 shot %s\nnow quit\n' "$work/window.png" > "$work/shot.kib"
# (Xlib's own blocks, which the leak check takes for leaks, as above.)
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
  "$kib" --mute --play "$work/shot.kib" --hiscores "$work/HS.DAT" 2> "$work/err" \
  || fail "the window's shot run failed: $(head -c 300 "$work/err")"
sed "s|window.png|headless.png|" "$work/shot.kib" > "$work/headless.kib"
"$kib" --headless --play "$work/headless.kib" --hiscores "$work/HS.DAT" 2> "$work/err" \
  || fail "the headless shot run failed: $(head -c 300 "$work/err")"
cmp -s "$work/window.png" "$work/headless.png" \
  || fail "the window's shot is not the headless one"

echo "notice pixels in the top text row five seconds into the pause: $in_top, below it: $below"
[ $status -eq 0 ] && echo "the pause stays in sight, and the game's screenshots never show a notice"
exit $status
