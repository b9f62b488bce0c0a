# Sourced by the tests that drive a real window: a work folder and an X server (Xvfb) of
# their own, both gone at the end with the program under test, and the failures counted.
#   needs_tools TOOL...      exit 77 (skipped) unless every tool is on PATH
#   own_display WxHxDEPTH    starts the X server; DISPLAY and XDG_CONFIG_HOME point into it
# Set kib_pid to the program under test so that the end stops it; KEEP_WORK=1 keeps the
# work folder for a look afterwards.

needs_tools() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "no $tool"; exit 77; }
  done
}

work="$(mktemp -d)"
xvfb_pid=""
kib_pid=""
cleanup() {
  [ -n "$kib_pid" ] && kill "$kib_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  if [ -n "${KEEP_WORK:-}" ]; then echo "kept $work"; else rm -rf "$work"; fi
}
trap cleanup EXIT
status=0
fail() { echo "FAIL: $1"; status=1; }

# Xvfb picks a free display number and tells it.
own_display() {
  exec 3>"$work/display"
  Xvfb -displayfd 3 -screen 0 "$1" -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
  export DISPLAY=":$(head -n1 "$work/display")"
  export XDG_CONFIG_HOME="$work/config"
}
