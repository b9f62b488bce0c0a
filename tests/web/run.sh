#!/usr/bin/env bash
# The browser page's tests: checks the page's link step, builds the page, plays the kept
# replays with its node build, installs the pinned test dependencies and runs the page
# tests in headless Chromium against the native program (among them the download's size).
#
#   tests/web/run.sh NATIVE_KIB [PAGE_DIR]
#
# NATIVE_KIB: the native kib the page is compared with; PAGE_DIR: where the page is built
# (default build-web-test/page in the source folder).
set -euo pipefail
here="$(cd "$(dirname "$0")/../.." && pwd)"
[ $# -ge 1 ] || { echo "usage: tests/web/run.sh NATIVE_KIB [PAGE_DIR]" >&2; exit 2; }
native="$(realpath "$1")"
page="$(realpath -m "${2:-$here/build-web-test/page}")"
[ -x "$native" ] || { echo "tests/web/run.sh: $native is not a program" >&2; exit 2; }

echo "== browser page: the link's way to the sleep =="
python3 "$here/tests/web/asyncify_link_test.py"

echo "== browser page: build into $page =="
# A build tree of the tests' own, beside the page (KIB_WEB_BUILD names another); the
# icons drawn by the native build's own icon maker when it has one.
export KIB_WEB_BUILD="${KIB_WEB_BUILD:-$(dirname "$page")/cmake}"
if [ -z "${KIB_MAKE_ICON:-}" ] && [ -x "$(dirname "$native")/kib_make_icon" ]; then
  export KIB_MAKE_ICON="$(dirname "$native")/kib_make_icon"
fi
"$here/scripts/web.sh" build "$page"

echo "== browser page: the kept replays in node =="
bash "$here/tests/web/node_replays.sh" "$page" "$here"

echo "== browser page: test dependencies =="
if ! command -v npm >/dev/null; then
  sudo=""; [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq npm
fi
# Chromium is the system's (scripts/web.sh installs it); puppeteer-core downloads none.
(cd "$here/tests/web" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --prefer-offline --no-audit --no-fund)

echo "== browser page: headless Chromium =="
cd "$here/tests/web"
KIB_WEB_DIR="$page" KIB_NATIVE="$native" node --test --test-concurrency=1 --test-timeout=300000 \
  ./*.test.mjs
