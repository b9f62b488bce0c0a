#!/usr/bin/env bash
# A new player in a real window (Xvfb, keys from xdotool): in the joystick control the game
# starts in, with no controller attached, holding the Right arrow walks the hero at once;
# F11 goes full screen, and the next start opens full screen again from the window's state
# file it wrote when it ended; the player's settings file is never written; a signal ends
# even a paused window, which remembers itself then too. Skipped (status 77) without Xvfb
# or xdotool.
set -euo pipefail
kib="$(realpath "$1")"
source "$(dirname "$0")/../support/window_test.sh"
needs_tools Xvfb xdotool
own_display 1280x1024x24
export XDG_STATE_HOME="$work/state"
settings="$XDG_CONFIG_HOME/moppler-kib/settings.toml"
state="$XDG_STATE_HOME/moppler-kib/window.toml"
cd "$work"
# The player's own file, comments, quotes and CR LF line ends and all.
mkdir -p "$(dirname "$settings")"
printf '# my settings\r\npause_on_focus_loss = false   # the window may lose focus\r\n' > "$settings"
cp "$settings" "$work/settings.before"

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
grep -q '^fullscreen = true' "$state" 2>/dev/null \
  || fail "the window's state file does not remember full screen: $(cat "$state" 2>/dev/null)"
cmp -s "$settings" "$work/settings.before" || fail "the settings file was written: $(cat -A "$settings")"

rm -f "$work/trace"
start
geometry="$(xdotool getwindowgeometry "$window" | grep Geometry)"
[[ "$geometry" == *1280x1024* ]] || fail "the second start is not full screen: $geometry"
kill -TERM "$kib_pid"
finish
cmp -s "$settings" "$work/settings.before" || fail "the settings file was written: $(cat -A "$settings")"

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
grep -q '^fullscreen = false' "$state" 2>/dev/null \
  || fail "SIGHUP: the window's state file does not remember the window: $(cat "$state" 2>/dev/null)"
cmp -s "$settings" "$work/settings.before" || fail "SIGHUP: the settings file was written: $(cat -A "$settings")"

[ $status -eq 0 ] && echo "the arrows walk the hero in joystick control, and full screen is remembered"
exit $status
