#!/usr/bin/env bash
# The Windows program's window under Wine, in an X server of its own (Xvfb), keys from
# xdotool: it opens on the instructions, whose F12 screenshot is pixel for pixel the
# native program's at the same moment (the instructions wait for a key and do not move);
# Space, P and 1 take it into room 1, where F12 takes a screenshot of the room; Esc and
# Esc end it with status 0 and its trace complete.
#   window.sh WINDOWS-KIB NATIVE-KIB   (WINDOWS-KIB: a command that runs kib.exe)
set -euo pipefail
windows_kib="$(realpath "$1")"; native_kib="$(realpath "$2")"
source "$(dirname "$0")/../support/window_test.sh"
needs_tools Xvfb xdotool
own_display 1280x1024x24

# wait_for WHAT SECONDS TEST...: until the test holds, or fail.
wait_for() {
  local what="$1" tenths=$(($2 * 10)); shift 2
  for _ in $(seq "$tenths"); do "$@" && return 0; sleep 0.1; done
  fail "$what"; return 1
}
in_trace() { grep -q "$1" trace 2>/dev/null; }
shot_made() { [ -s "$1" ]; }
running() { kill -0 "$kib_pid" 2>/dev/null; }
ended() { ! running; }

# play NAME KIB: the session above in folder NAME.
play() {
  local name="$1" kib="$2"
  mkdir -p "$work/$name"
  cd "$work/$name"
  "$kib" --mute --trace trace --hiscores HS.DAT > out.txt 2> err.txt &
  kib_pid=$!
  wait_for "$name: the instructions never came" 60 in_trace '"screen":"load-prompt"' ||
    { head -c 300 err.txt; return 0; }
  wait_for "$name: no window" 30 xdotool search --name 'Moppler Kib' >/dev/null || return 0
  # The picture is presented at the waiting point after the screen line.
  sleep 1
  xdotool key F12
  wait_for "$name: F12 made no screenshot of the instructions" 10 shot_made kib-0001.png || return 0
  xdotool key space
  wait_for "$name: no title after Space" 20 in_trace '"screen":"title"' || return 0
  xdotool key p
  wait_for "$name: no level prompt after P" 20 in_trace '"screen":"level-prompt"' || return 0
  xdotool key 1
  wait_for "$name: the game never reached room 1" 20 in_trace '"screen":"room","room":1' || return 0
  sleep 0.5
  xdotool key F12
  wait_for "$name: F12 made no screenshot in room 1" 10 shot_made kib-0002.png || return 0
  # Esc in play goes to the menu, Esc at the menu ends the program.
  xdotool key Escape
  sleep 0.5
  xdotool key Escape
  wait_for "$name: the program did not end after Esc, Esc" 30 ended || return 0
  set +e
  wait "$kib_pid"
  local code=$?
  set -e
  kib_pid=""
  [ "$code" -eq 0 ] || fail "$name: exit status $code: $(head -c 300 err.txt)"
  tail -n 1 trace | grep -q '"screen":"exit"' || fail "$name: the trace does not end with the exit"
}

# The pixels of a PNG as "WIDTHxHEIGHT" and their RGB rows, through zlib alone.
pixels() {
  python3 - "$1" <<'PY'
import struct, sys, zlib
data = open(sys.argv[1], "rb").read()
assert data[:8] == b"\x89PNG\r\n\x1a\n", "no PNG"
at, idat, header = 8, b"", None
while at < len(data):
    size, kind = struct.unpack(">I4s", data[at:at + 8])
    body = data[at + 8:at + 8 + size]
    if kind == b"IHDR": header = struct.unpack(">IIBBBBB", body)
    if kind == b"IDAT": idat += body
    at += 12 + size
width, height, depth, colour, _, _, interlace = header
assert (depth, colour, interlace) == (8, 2, 0), "not 8-bit RGB"
raw, stride, rows, previous = zlib.decompress(idat), width * 3, [], bytearray(width * 3)
for y in range(height):
    kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
    for i in range(stride):
        a = line[i - 3] if i >= 3 else 0
        b = previous[i]
        c = previous[i - 3] if i >= 3 else 0
        if kind == 1: line[i] = (line[i] + a) & 255
        elif kind == 2: line[i] = (line[i] + b) & 255
        elif kind == 3: line[i] = (line[i] + (a + b) // 2) & 255
        elif kind == 4:
            p = a + b - c
            pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
            line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
    rows.append(line.hex())
    previous = line
print(f"{width}x{height}")
print("\n".join(rows))
PY
}

play windows "$windows_kib"
play native "$native_kib"
cd "$work"
if [ -s windows/kib-0001.png ] && [ -s native/kib-0001.png ]; then
  pixels windows/kib-0001.png > windows/instructions.txt
  pixels native/kib-0001.png > native/instructions.txt
  size="$(head -n 1 windows/instructions.txt)"
  [ "$size" = 640x200 ] || fail "the instructions' screenshot is not 640x200: $size"
  cmp -s windows/instructions.txt native/instructions.txt \
    || fail "the instructions' screenshot differs from the native program's"
fi
if [ -s windows/kib-0002.png ]; then
  pixels windows/kib-0002.png > windows/room.txt
  size="$(head -n 1 windows/room.txt)"
  [ "$size" = 320x200 ] || fail "the room's screenshot is not 320x200: $size"
fi
# Kept for a look when asked.
if [ -n "${KIB_WINDOW_SHOTS:-}" ]; then
  mkdir -p "$KIB_WINDOW_SHOTS"
  for f in windows/kib-0001.png windows/kib-0002.png native/kib-0001.png native/kib-0002.png; do
    [ -f "$f" ] && cp "$f" "$KIB_WINDOW_SHOTS/${f%%/*}-${f##*/}"
  done
fi
[ $status -eq 0 ] && echo "the window opens on the instructions, its screenshot is the native one's, and keys take it into room 1"
exit $status
