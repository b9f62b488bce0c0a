#!/usr/bin/env bash
# The game for 64-bit Windows, cross-built with Debian's MinGW-w64 and tested under Wine.
#
#   scripts/windows.sh               installs what is missing with apt-get
#   scripts/windows.sh build DIR     builds kib.exe into DIR with README.txt, the licences
#                                    and moppler-kib-windows-x64.zip of them all
#   scripts/windows.sh test DIR      builds as above, then runs under Wine: the core and
#                                    host test suites, the kept replays, the command-line
#                                    tests that mean something on Windows, and the window
#
# SDL2 and libpng are built for Windows from Debian's own source packages, zlib is
# Debian's MinGW build, toml++ is compiled in from its headers. The built libraries are
# kept in KIB_WINDOWS_CACHE (default DIR/deps), so a second build only builds the game.
# The game's build tree is DIR/build, Wine's prefix for the tests DIR/wine.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
jobs="$(nproc)"
triplet=x86_64-w64-mingw32
# Debian's zlib for MinGW, linked in: the program needs no DLL beside it.
zlib=(-DZLIB_LIBRARY=/usr/$triplet/lib/libz.a -DZLIB_INCLUDE_DIR=/usr/$triplet/include)

packages=(g++-mingw-w64-x86-64-posix libz-mingw-w64-dev cmake ninja-build dpkg-dev
          libtomlplusplus-dev zip)
# libpng for the native program's screenshot the window's is held against.
test_packages=(wine wine64 googletest nlohmann-json3-dev xvfb xdotool libpng-dev python3)

sudo_if_needed() {
  if [ "$(id -u)" -ne 0 ]; then sudo "$@"; else "$@"; fi
}

install_missing() {
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  sudo_if_needed apt-get update -qq
  DEBIAN_FRONTEND=noninteractive sudo_if_needed apt-get install -y -qq "${missing[@]}"
}

# apt-get source needs a deb-src entry: one for the archive the packages come from, when
# there is none.
ensure_sources() {
  if apt-get source --print-uris libsdl2 >/dev/null 2>&1; then return 0; fi
  local list=/etc/apt/sources.list.d/moppler-kib-sources.sources
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources \
      | sudo_if_needed tee "$list" >/dev/null
  else
    grep -h '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' \
      | sudo_if_needed tee /etc/apt/sources.list.d/moppler-kib-sources.list >/dev/null
  fi
  sudo_if_needed apt-get update -qq
}

# The version of a source package Debian ships here: the one apt-get source fetches.
source_version() {
  apt-get source --print-uris -qq "$1" 2>/dev/null \
    | awk '$2 ~ /\.dsc$/ { sub(/^[^_]*_/, "", $2); sub(/\.dsc$/, "", $2); print $2; exit }'
}

toolchain_file() {
  local file="$1" prefix="$2"
  cat >"$file" <<EOF
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER $triplet-gcc-posix)
set(CMAKE_CXX_COMPILER $triplet-g++-posix)
set(CMAKE_RC_COMPILER $triplet-windres)
set(CMAKE_FIND_ROOT_PATH /usr/$triplet $prefix)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
EOF
}

# Flags every piece is built with: no build folder's path in the objects, so builds at
# two paths give the same bytes.
reproducible_flags() {
  echo "-ffile-prefix-map=$1=. -ffile-prefix-map=$2=."
}

# logged LOG COMMAND...: the command's output into LOG; when it fails, the end of LOG.
logged() {
  local log="$1"; shift
  "$@" >>"$log" 2>&1 && return 0
  echo "failed: $* (the end of $log:)" >&2
  tail -n 20 "$log" >&2
  return 1
}

# cmake_library NAME SOURCE CMAKE-OPTIONS...: a CMake project built for Windows and
# installed into the cache's prefix, unless its stamp (its version, the toolchain's and
# the options) says it is there.
cmake_library() {
  local name="$1" src="$2"; shift 2
  local tree="$cache/trees/$name" log="$cache/$name.log" flags
  flags="$(reproducible_flags "$src" "$tree")"
  rm -rf "$tree"
  logged "$log" cmake -S "$src" -B "$tree" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$cache/toolchain.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" "$@"
  logged "$log" cmake --build "$tree" -j"$jobs"
  logged "$log" cmake --install "$tree"
}

stamp_of() {
  echo "$cache/stamps/$1-$2-$toolchain_version-$(echo "${@:3}" | md5sum | cut -c1-12)"
}

# build_source PACKAGE NAME CMAKE-OPTIONS...: Debian's source of PACKAGE, the version
# apt-get source fetches, built for Windows.
build_source() {
  local package="$1" name="$2"; shift 2
  local version stamp
  version="$(source_version "$package")"
  stamp="$(stamp_of "$name" "$version" "$@")"
  [ -f "$stamp" ] && return 0
  echo "building $name $version for Windows"
  rm -rf "$cache/src/$name"
  mkdir -p "$cache/src/$name" "$cache/stamps"
  : >"$cache/$name.log"
  (cd "$cache/src/$name" && logged "$cache/$name.log" apt-get source -qq --download-only "$package" \
     && logged "$cache/$name.log" dpkg-source -x ./*.dsc tree)
  cmake_library "$name" "$cache/src/$name/tree" "$@"
  touch "$stamp"
}

# SDL with only what the game uses: video (the window surface, no renderer), events,
# audio, the game controllers, timers, threads for the audio callback.
build_sdl() {
  build_source libsdl2 sdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
    -DSDL2_DISABLE_SDL2MAIN=ON -DSDL_RENDER=OFF -DSDL_OPENGL=OFF -DSDL_OPENGLES=OFF \
    -DSDL_VULKAN=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF -DSDL_POWER=OFF -DSDL_SENSOR=OFF \
    -DSDL_LOCALE=OFF -DSDL_MISC=OFF -DSDL_RENDER_D3D=OFF -DSDL_VIRTUAL_JOYSTICK=OFF
}

build_png() {
  build_source libpng1.6 libpng -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
    -DPNG_EXECUTABLES=OFF -DPNG_BUILD_ZLIB=OFF "${zlib[@]}"
}

# GoogleTest from the source Debian installs with it.
build_gtest() {
  local stamp
  stamp="$(stamp_of googletest "$(dpkg-query -W -f='${Version}' googletest)")"
  [ -f "$stamp" ] && return 0
  echo "building GoogleTest for Windows"
  mkdir -p "$cache/stamps"
  : >"$cache/googletest.log"
  cmake_library googletest /usr/src/googletest
  touch "$stamp"
}

# The cache of built libraries, made for this toolchain.
prepare_cache() {
  cache="$(realpath -m "${KIB_WINDOWS_CACHE:-$out/deps}")"
  prefix="$cache/prefix"
  mkdir -p "$cache" "$prefix"
  toolchain_version="$($triplet-g++-posix -dumpfullversion)"
  toolchain_file "$cache/toolchain.cmake" "$prefix"
}

libraries() {
  install_missing "${packages[@]}"
  ensure_sources
  prepare_cache
  build_sdl
  build_png
}

# The licences of what kib.exe holds, from Debian's copyright files and the sources.
licences() {
  local dir="$1"
  mkdir -p "$dir"
  cp "$cache/src/sdl2/tree/LICENSE.txt" "$dir/SDL2.txt"
  cp "$cache/src/libpng/tree/LICENSE" "$dir/libpng.txt"
  cp /usr/share/doc/libz-mingw-w64-dev/copyright "$dir/zlib.txt"
  cp /usr/share/doc/libtomlplusplus-dev/copyright "$dir/tomlplusplus.txt"
  cp /usr/share/doc/mingw-w64-x86-64-dev/copyright "$dir/mingw-w64.txt"
  cp /usr/share/doc/gcc-mingw-w64-x86-64-posix-runtime/copyright "$dir/gcc-runtime.txt"
}

# DIR: kib.exe, README.txt, the licences and the zip of them all. The zip's entries carry
# the time of the commit, in one order, so two builds of a commit give the same list.
package() {
  local stage="$out/package" zip="$out/moppler-kib-windows-x64.zip" stamp
  rm -rf "$stage" "$zip"
  mkdir -p "$stage/moppler-kib"
  cp "$out/build/kib.exe" "$stage/moppler-kib/kib.exe"
  sed 's/$/\r/' "$here/data/windows/README.txt" >"$stage/moppler-kib/README.txt"
  licences "$stage/moppler-kib/licences"
  stamp="$(git -C "$here" log -1 --format=%cI 2>/dev/null || echo 2000-01-01T00:00:00Z)"
  find "$stage" -exec touch -d "$stamp" {} +
  (cd "$stage" && find moppler-kib | LC_ALL=C sort | TZ=UTC zip -q -X -D -@ "$zip")
  rm -rf "$out/licences"
  cp -r "$stage/moppler-kib/." "$out/"
  rm -rf "$stage"
  echo "kib.exe and moppler-kib-windows-x64.zip are in $out"
}

# The game's build tree for Windows: the program, and the suites when asked for.
configure_game() {
  local tree="$out/build" flags
  flags="$(reproducible_flags "$here" "$tree") -ffile-prefix-map=$prefix=."
  cmake -S "$here" -B "$tree" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$cache/toolchain.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DKIB_BENCH=OFF -DKIB_TESTS="$1" \
    -DCMAKE_CXX_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="-static -s -Wl,--no-insert-timestamp" "${zlib[@]}" \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$here/scripts/windows.sh;wine;$out" >/dev/null
}

# Wine as the tests use it: a prefix of its own in DIR/wine, quiet, with no sound card
# (SDL's dummy driver; ALSA's driver left out so it prints nothing) and no dialogs that
# offer to install .NET or a browser engine.
wine_environment() {
  export WINEPREFIX="$out/wine" WINEDEBUG=-all
  export WINEDLLOVERRIDES="winealsa.drv=d;winepulse.drv=d;mscoree=d;mshtml=d;winemenubuilder.exe=d"
  export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
}

start_wine() {
  wine_environment
  [ -f "$WINEPREFIX/system.reg" ] || wineboot -i >/dev/null 2>&1
  # One server for every program the tests start: without it each start costs seconds.
  wineserver -p 2>/dev/null || true  # one may run already for this prefix
  # Wine's own services start with the first program and hold its standard output: let
  # them hold nothing of a test's.
  wine cmd.exe /c exit </dev/null >/dev/null 2>&1
}

stop_wine() {
  wine_environment
  wineserver -k 2>/dev/null || true
}

# build [ON]: the program, packed; with ON the test suites too.
build() {
  libraries
  local tests="${1:-OFF}" target=(--target kib)
  if [ "$tests" = ON ]; then build_gtest; target=(); fi
  configure_game "$tests"
  cmake --build "$out/build" -j"$jobs" "${target[@]}"
  package
}

# The command-line tests (tests/cli) with kib.exe under Wine, each part of them that tests
# what only POSIX systems have saying so where it is skipped; and the tests that mean
# nothing on Windows, with why.
cli_tests=(command_line concurrent_saves controller_mappings help_matches_manual hiscore_files
           output_files record_replay replays script_ends sdl_smoke signals typed_codes)
declare -A cli_skipped=(
  [desktop]="the Linux desktop entry, its AppStream metainfo and the installed tree"
  [stream_outputs]="traces and recordings into FIFOs and pipes, and runs killed with SIGKILL"
  [window_player]="the settings file in \$XDG_CONFIG_HOME; the window under Wine is tests/windows/window.sh"
)

# The native program the window's screenshot is held against: KIB_NATIVE_PROGRAM, or one
# built here.
native_program() {
  if [ -n "${KIB_NATIVE_PROGRAM:-}" ]; then realpath "$KIB_NATIVE_PROGRAM"; return; fi
  "$here/scripts/deps.sh" --runtime-only >&2
  cmake -S "$here" -B "$out/native" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKIB_TESTS=OFF \
    -DKIB_BENCH=OFF >/dev/null
  cmake --build "$out/native" -j"$jobs" --target kib >/dev/null
  echo "$out/native/kib"
}

run_tests() {
  local failed=() name status
  install_missing "${packages[@]}" "${test_packages[@]}"
  build ON
  start_wine
  trap stop_wine EXIT

  echo "== Windows: the core and host suites under Wine =="
  # A test whose program Wine itself failed to start (seen once in many runs: no output,
  # no status) is run once more.
  ctest --test-dir "$out/build" --output-on-failure -j"$jobs" --repeat until-pass:2 ||
    failed+=(suites)

  echo "== Windows: the command-line tests with kib.exe under Wine =="
  printf '#!/usr/bin/env bash\nexec %q wine %q %q "$@"\n' "$here/scripts/windows.sh" "$out" \
    "$out/kib.exe" >"$out/kib-wine"
  chmod +x "$out/kib-wine"
  for name in "${cli_tests[@]}"; do
    status=0
    KIB_SYSTEM=windows timeout 600 bash "$here/tests/cli/$name.sh" "$out/kib-wine" "$here" \
      >"$out/cli-$name.log" 2>&1 || status=$?
    case "$status" in
      0) echo "passed: $name ($(grep -c '^skipped on Windows' "$out/cli-$name.log") parts skipped)" ;;
      77) echo "skipped: $name ($(tail -n 1 "$out/cli-$name.log"))" ;;
      *) echo "FAILED: $name"; cat "$out/cli-$name.log"; failed+=("cli_$name") ;;
    esac
  done
  for name in "${!cli_skipped[@]}"; do echo "not on Windows: $name (${cli_skipped[$name]})"; done

  echo "== Windows: the window under Wine and Xvfb =="
  # Wine's desktop keeps the display it started with: a test above started it with none.
  stop_wine
  status=0
  bash "$here/tests/windows/window.sh" "$out/kib-wine" "$(native_program)" || status=$?
  [ "$status" -eq 0 ] || [ "$status" -eq 77 ] || failed+=(window)

  if [ ${#failed[@]} -ne 0 ]; then
    echo "Windows: FAILED: ${failed[*]}"
    return 1
  fi
  echo "Windows: all passed"
}

case "${1:-deps}" in
  deps) install_missing "${packages[@]}" "${test_packages[@]}" ;;
  libraries)
    [ $# -eq 2 ] || { echo "usage: scripts/windows.sh libraries DIR" >&2; exit 2; }
    out="$(realpath -m "$2")"; libraries ;;
  build)
    [ $# -eq 2 ] || { echo "usage: scripts/windows.sh build DIR" >&2; exit 2; }
    out="$(realpath -m "$2")"; build ;;
  wine)
    # wine DIR PROGRAM ARGS...: a Windows program run as the tests run it.
    [ $# -ge 3 ] || { echo "usage: scripts/windows.sh wine DIR PROGRAM [ARGS...]" >&2; exit 2; }
    out="$(realpath -m "$2")"; shift 2
    wine_environment
    exec wine "$@" ;;
  test)
    [ $# -eq 2 ] || { echo "usage: scripts/windows.sh test DIR" >&2; exit 2; }
    out="$(realpath -m "$2")"; run_tests ;;
  *) echo "usage: scripts/windows.sh [deps | build DIR | test DIR]" >&2; exit 2 ;;
esac
