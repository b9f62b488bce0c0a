#!/usr/bin/env bash
# The game in a browser.
#
#   scripts/web.sh                installs what is missing (emscripten, chromium) with apt-get
#   scripts/web.sh build DIR      builds the page into DIR (index.html and the files it loads)
#                                 and the headless program for node (DIR/kib-node.js)
#   scripts/web.sh serve [PORT]   builds the page into build-web/page and serves it on
#                                 127.0.0.1 (default port 8000)
#
# The build tree is build-web/cmake in the source folder (KIB_WEB_BUILD names another). The
# page's icons are drawn by the native kib_make_icon at build time: KIB_MAKE_ICON names one
# already built, else it is built in build-web/native (KIB_NATIVE_BUILD names another).
# KIB_JOBS: how many compilers run at once (default: one a core).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"

deps() {
  local packages=(emscripten binaryen chromium cmake make python3 g++ libpng-dev
    libtomlplusplus-dev) missing=() p
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
}

# The sizes the page's manifest (src/host/web/manifest.webmanifest) names.
icon_sizes=(192 512)

# The native program that draws the icon, built if need be; its path on standard output.
icon_maker() {
  if [ -n "${KIB_MAKE_ICON:-}" ]; then
    [ -x "$KIB_MAKE_ICON" ] || { echo "KIB_MAKE_ICON=$KIB_MAKE_ICON is not a program" >&2; exit 2; }
    echo "$KIB_MAKE_ICON"
    return
  fi
  local tree="${KIB_NATIVE_BUILD:-$here/build-web/native}"
  mkdir -p "$(dirname "$tree")"
  exec 8>"$tree.lock"
  flock 8
  cmake -S "$here" -B "$tree" -DCMAKE_BUILD_TYPE=Release -DKIB_SDL=OFF -DKIB_TESTS=OFF \
    -DKIB_BENCH=OFF >/dev/null
  cmake --build "$tree" --target kib_make_icon -j "${KIB_JOBS:-$(nproc)}" >&2
  echo "$tree/kib_make_icon"
}

build() {
  local out="$1" tree="${KIB_WEB_BUILD:-$here/build-web/cmake}" maker size
  deps
  maker="$(icon_maker)"
  # Debian's emscripten finds its JavaScript modules (acorn) there.
  export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"
  mkdir -p "$(dirname "$tree")"
  # One build at a time in a tree.
  exec 9>"$tree.lock"
  flock 9
  emcmake cmake -S "$here" -B "$tree" -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$tree" -j "${KIB_JOBS:-$(nproc)}"
  mkdir -p "$out"
  cmake --install "$tree" --prefix "$(realpath "$out")" >/dev/null
  for size in "${icon_sizes[@]}"; do "$maker" "$size" "$out/icon-$size.png"; done
  echo "the page is in $out (index.html), the node program is $out/kib-node.js"
}

serve() {
  local port="${1:-8000}" out="$here/build-web/page"
  build "$out"
  echo "serving the page at http://127.0.0.1:$port/ (Ctrl+C ends)"
  cd "$out"
  exec python3 -m http.server --bind 127.0.0.1 "$port"
}

case "${1:-deps}" in
  deps) deps ;;
  build)
    [ $# -eq 2 ] || { echo "usage: scripts/web.sh build DIR" >&2; exit 2; }
    build "$2" ;;
  serve)
    [ $# -le 2 ] || { echo "usage: scripts/web.sh serve [PORT]" >&2; exit 2; }
    serve "${2:-}" ;;
  *) echo "usage: scripts/web.sh [deps | build DIR | serve [PORT]]" >&2; exit 2 ;;
esac
