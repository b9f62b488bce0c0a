#!/usr/bin/env bash
# Makes the README's screenshots, docs/title.png and docs/room1.png, from the game itself:
# a headless run takes them at native size (320x200) with `shot` events, then each is
# shown at 4:3 as the window's sharp picture shows it, 960x720: three times across by
# nearest neighbour, and down each row made 18 rows tall and every 5 rows averaged into
# one, so each of the 200 rows is 3.6 rows tall and only the row edges blend.
#   doc_images.sh [KIB]   KIB: the program (default: build-run/kib, built as run.sh does)
# The same program gives the same files, byte for byte. Needs ImageMagick (installed with
# apt-get when missing).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"

if [ $# -gt 1 ]; then echo "usage: doc_images.sh [KIB]" >&2; exit 2; fi
if [ $# -eq 1 ]; then
  kib="$(realpath "$1")"
else
  "$here/scripts/deps.sh" --runtime-only
  cmake -S "$here" -B "$here/build-run" -DCMAKE_BUILD_TYPE=Release -DKIB_TESTS=OFF \
    -DKIB_BENCH=OFF >/dev/null
  cmake --build "$here/build-run" -j"$(nproc)" --target kib
  kib="$here/build-run/kib"
fi
if ! [ -x /usr/bin/convert ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq imagemagick
fi

work="$(mktemp -d)"; trap 'rm -rf "$work"' EXIT
# The title six seconds in, the hero on the middle ledge and the menu shown; room 1 of
# level 1 as a game in keyboard control starts.
cat > "$work/shots.kib" <<'EOF'
now key Space
t=6000 shot title.png
now key C
now key P
on=level-prompt key 1
tick=1 shot room1.png
now quit
EOF
(cd "$work" && "$kib" --headless --play shots.kib --hiscores HS.DAT)

for name in title room1; do
  # -scale replicates pixels when it enlarges and averages whole areas when it shrinks;
  # -strip leaves out the dates that would make each run's file differ.
  /usr/bin/convert "$work/$name.png" -scale 300%x1800% -scale 100%x20% -strip \
    "$here/docs/$name.png"
  echo "docs/$name.png: $(/usr/bin/identify -format '%wx%h' "$here/docs/$name.png")"
done
