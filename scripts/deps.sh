#!/usr/bin/env bash
# Installs the Debian/Ubuntu packages the build needs, only those that are missing.
#   deps.sh                 everything: the game, the tests, the benchmarks, the fuzz
#                           targets (clang) and the format check (clang-format)
#   deps.sh --runtime-only  only what building and running the game needs
set -euo pipefail

runtime=(build-essential cmake pkg-config libsdl2-dev libpng-dev libtomlplusplus-dev)
# The desktop test validates the desktop entry (desktop-file-utils) and the metainfo
# (appstream) and looks at the window in an X server of its own (xvfb, x11-utils); the
# window's menu and pause tests read the window back (imagemagick's import).
tests=(nlohmann-json3-dev libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev
       clang-format appstream desktop-file-utils xvfb x11-utils xdotool imagemagick)
case "${1:-}" in
  "") packages=("${runtime[@]}" "${tests[@]}") ;;
  --runtime-only) packages=("${runtime[@]}") ;;
  *) echo "usage: deps.sh [--runtime-only]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
# clang's fuzzing runtime has a different name on some releases: install what exists.
installable=()
for p in "${missing[@]}"; do
  if apt-cache show "$p" >/dev/null 2>&1; then installable+=("$p"); else echo "note: package $p not available, skipped"; fi
done
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${installable[@]}"
