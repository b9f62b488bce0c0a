#!/usr/bin/env bash
# Installs the Debian/Ubuntu packages the build needs, only those that are missing.
set -euo pipefail

packages=(build-essential cmake pkg-config libsdl2-dev libpng-dev nlohmann-json3-dev
          libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev)
[ "${1:-}" = "--runtime-only" ] && packages=(build-essential cmake pkg-config libsdl2-dev libpng-dev nlohmann-json3-dev libgtest-dev libgmock-dev libbenchmark-dev)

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
