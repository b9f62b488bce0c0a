#!/usr/bin/env bash
# The game as a desktop sees it. The desktop entry and the AppStream metainfo pass the
# desktop's own validators, warnings and hints included. `cmake --install` puts exactly
# the program, its launcher, the entry, the metainfo, the icons and the manual page into a
# prefix, which passes AppStream's check of an installed tree. Started through the
# installed launcher in an X server of its own (Xvfb), the window carries the class the
# entry names in StartupWMClass and the game's icon, and the high-score table goes to the
# user's data folder, which the launcher makes.
set -euo pipefail
kib="$(realpath "$1")"; src="$2"
build="$(dirname "$kib")"
work="$(mktemp -d)"
xvfb=""; game=""
cleanup() {
  [ -n "$game" ] && kill "$game" 2>/dev/null && wait "$game" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
status=0
fail() { echo "$1"; status=1; }

entry="$src/data/moppler-kib.desktop"
metainfo="$src/data/io.github.mopplerkib.moppler_kib.metainfo.xml"

if ! out="$(desktop-file-validate "$entry" 2>&1)" || [ -n "$out" ]; then
  fail "desktop-file-validate: ${out:-exit status not 0}"
fi
# <developer> is AppStream 1.0's; validators before it (Debian 12 has 0.16) only say they
# do not know the tag, which is no fault of the file.
appstream_faults() {
  grep '^[EWIP]: ' | grep -v '^I: [^ ]*:[0-9]*: unknown-tag developer$'
}
if ! out="$(appstreamcli validate --no-net --pedantic "$metainfo" 2>&1)" \
   || appstream_faults <<<"$out" >/dev/null; then
  fail "appstreamcli validate: $out"
fi
grep -q "<launchable type=\"desktop-id\">$(basename "$entry")</launchable>" "$metainfo" \
  || fail "the metainfo does not name the desktop entry $(basename "$entry") as its launchable"
wm_class="$(sed -n 's/^StartupWMClass=//p' "$entry")"
[ -n "$wm_class" ] || fail "the desktop entry has no StartupWMClass"

prefix="$work/prefix"
if ! out="$(cmake --install "$build" --prefix "$prefix" 2>&1)"; then
  echo "cmake --install failed: $out"; exit 1
fi
expected="bin/kib
bin/moppler-kib
share/applications/moppler-kib.desktop
share/icons/hicolor/128x128/apps/moppler-kib.png
share/icons/hicolor/16x16/apps/moppler-kib.png
share/icons/hicolor/256x256/apps/moppler-kib.png
share/icons/hicolor/32x32/apps/moppler-kib.png
share/icons/hicolor/48x48/apps/moppler-kib.png
share/icons/hicolor/64x64/apps/moppler-kib.png
share/licenses/moppler-kib/LICENSE
share/man/man6/kib.6
share/metainfo/$(basename "$metainfo")"
installed="$(cd "$prefix" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)"
[ "$installed" = "$expected" ] \
  || fail "installed: $(tr '\n' ' ' <<<"$installed"), expected: $(tr '\n' ' ' <<<"$expected")"
for program in kib moppler-kib; do
  [ -x "$prefix/bin/$program" ] || fail "the installed $program cannot be run"
done
if ! out="$(appstreamcli validate-tree --no-net --pedantic "$prefix" 2>&1)" \
   || appstream_faults <<<"$out" >/dev/null; then
  fail "appstreamcli validate-tree: $out"
fi
mkdir -p "$work/home"

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.err" &
xvfb=$!
for _ in $(seq 200); do [ -s "$work/display" ] && break; sleep 0.05; done
[ -s "$work/display" ] || { echo "Xvfb did not start: $(head -c 300 "$work/xvfb.err")"; exit 1; }
export DISPLAY=":$(head -n 1 "$work/display")"

# Through the instructions and the high-score prompt, after which the table is loaded (and
# made); then the window waits at the title for a player.
printf '%s\n' 'now key Space' 'now key Space' > "$work/start.kib"
(cd "$work" && HOME="$work/home" XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" \
  SDL_AUDIODRIVER=dummy exec "$prefix/bin/moppler-kib" --play "$work/start.kib" \
  >"$work/out" 2>"$work/err") &
game=$!
window=""
for _ in $(seq 200); do
  window="$(xwininfo -root -tree 2>/dev/null | awk '/"Moppler Kib"/ { print $1; exit }')"
  [ -n "$window" ] && break
  sleep 0.05
done
[ -n "$window" ] || { echo "no window named Moppler Kib appeared: $(head -c 300 "$work/err")"; exit 1; }

# WM_CLASS(STRING) = "instance", "class": the class is what StartupWMClass names.
class="$(xprop -id "$window" WM_CLASS | sed -n 's/^WM_CLASS(STRING) = ".*", "\(.*\)"$/\1/p')"
[ "$class" = "$wm_class" ] \
  || fail "the window's class is '$class', the desktop entry's StartupWMClass '$wm_class'"

# _NET_WM_ICON: width, height, then one 0xAARRGGBB value a pixel, rows top first. The
# window may be found just before the program has set its icon: wait for it a little.
for _ in $(seq 100); do
  read -r -a icon <<<"$(xprop -id "$window" -notype 32c _NET_WM_ICON 2>/dev/null \
    | sed 's/^[^=]*= //; s/,//g')"
  [ "${#icon[@]}" -ge $((2 + 64 * 64)) ] && break
  sleep 0.05
done
if [ "${#icon[@]}" -lt 2 ] || [ "${icon[0]}" != 64 ] || [ "${icon[1]}" != 64 ] \
   || [ "${#icon[@]}" -ne $((2 + 64 * 64)) ]; then
  fail "the window's icon is not 64x64: $(head -c 80 <<<"${icon[*]:-none}")"
else
  # Along the middle row from the left: clear, the tile's opaque cyan edge, the black
  # tile, then the white hero; the other way round in the colour channels would show.
  row=32; seen=""
  for x in $(seq 0 63); do
    case "${icon[2 + row * 64 + x]}" in
      0) c=clear ;; $((0xFF55FFFF))) c=cyan ;; $((0xFF000000))) c=black ;;
      $((0xFFFFFFFF))) c=white ;; *) c=other ;;
    esac
    [ "${seen##* }" = "$c" ] || seen="$seen $c"
  done
  [[ "$seen" == " clear cyan black white"* ]] \
    || fail "the window's icon, middle row from the left:$seen"
fi

for _ in $(seq 100); do [ -f "$work/data/moppler-kib/HS.DAT" ] && break; sleep 0.05; done
kill "$game"; wait "$game" 2>/dev/null || true; game=""
[ -f "$work/data/moppler-kib/HS.DAT" ] \
  || fail "the launcher left no high-score table in the data folder: $(ls -R "$work" | head -20)"
[ -e "$work/HS.DAT" ] && fail "the launcher's game wrote HS.DAT in the current folder"

[ $status -eq 0 ] && echo "the desktop entry and metainfo validate; the window's class and icon are the entry's"
exit $status
