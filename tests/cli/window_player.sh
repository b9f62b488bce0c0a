#!/usr/bin/env bash
# A new player in a real window (Xvfb, keys from xdotool): in the joystick control the game
# starts in, with no controller attached, holding the Right arrow walks the hero at once;
# F11 goes full screen, and the next start opens full screen again from the settings file
# the window wrote when it ended; a signal ends even a paused window, which remembers
# itself then too. Skipped (status 77) without Xvfb or xdotool.
set -euo pipefail
kib="$(realpath "$1")"
command -v Xvfb >/dev/null && command -v xdotool >/dev/null || { echo "no Xvfb or xdotool"; exit 77; }
work="$(mktemp -d)"
xvfb_pid=""
kib_pid=""
cleanup() {
  [ -n "$kib_pid" ] && kill "$kib_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
status=0
fail() { echo "$1"; status=1; }

# A display of our own: Xvfb picks a free number and tells it.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=":$(head -n1 "$work/display")"
export XDG_CONFIG_HOME="$work/config"
settings="$XDG_CONFIG_HOME/moppler-kib/settings.toml"
cd "$work"

# The trace reaches its file in blocks, so the run is followed by time here and read
# back from the trace once it has ended.
hero_xs() { grep '"tick"' "$work/trace" | sed 's/.*"hero":{"x":\([0-9.]*\),.*/\1/'; }
start() {
  # In the sanitizer build the leak check is off here: Xlib keeps blocks for the whole
  # connection that the check takes for leaks (the other tests check the game's own).
  ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" "$kib" --mute --trace "$work/trace" --hiscores "$work/HS.DAT" > "$work/out" 2> "$work/err" &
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

start
xdotool key space
sleep 0.7
xdotool key p
sleep 0.5
xdotool key 1
sleep 0.7
xdotool keydown Right
sleep 1
xdotool keyup Right
sleep 0.3
xdotool key F11
sleep 0.5
# Esc in play goes to the menu, Esc at the menu ends the program.
xdotool key Escape
sleep 0.5
xdotool key Escape
finish
grep -q '"screen":"room","room":1' "$work/trace" || fail "the game never reached room 1"
first="$(hero_xs | head -n1)"
furthest="$(hero_xs | sort -n | tail -n1)"
awk -v b="$first" -v a="$furthest" 'BEGIN { exit !(a >= b + 10) }' \
  || fail "holding Right in joystick control took the hero from x $first only to $furthest"
grep -q '^fullscreen = true' "$settings" 2>/dev/null \
  || fail "the settings file does not remember full screen: $(cat "$settings" 2>/dev/null)"

rm -f "$work/trace"
start
geometry="$(xdotool getwindowgeometry "$window" | grep Geometry)"
[[ "$geometry" == *1280x1024* ]] || fail "the second start is not full screen: $geometry"
kill -TERM "$kib_pid"
finish

# A paused window that a signal ends (a closed terminal's SIGHUP) ends as when it is
# closed, within a second: status 0, one line naming the signal, and the window it had a
# moment ago (back from full screen, too recent to have been remembered yet) remembered.
start
xdotool key Pause
sleep 0.5
xdotool key F11
sleep 0.1
kill -HUP "$kib_pid"
# Ended (gone, or a zombie still to be reaped) within the second, else killed.
ended() { ! kill -0 "$kib_pid" 2>/dev/null || grep -qE '^[0-9]+ \(.*\) Z' "/proc/$kib_pid/stat" 2> /dev/null; }
for _ in $(seq 100); do
  ended && break
  sleep 0.01
done
ended || { fail "a paused window did not end within a second of SIGHUP"; kill -KILL "$kib_pid"; }
finish
[ "$(cat "$work/err")" = "kib: ended by SIGHUP" ] || fail "SIGHUP: stderr is '$(head -c 300 "$work/err")'"
grep -q '^fullscreen = false' "$settings" 2>/dev/null \
  || fail "SIGHUP: the settings file does not remember the window: $(cat "$settings" 2>/dev/null)"

[ $status -eq 0 ] && echo "the arrows walk the hero in joystick control, and full screen is remembered"
exit $status
