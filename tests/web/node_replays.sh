#!/usr/bin/env bash
# The kept replays played by the WebAssembly build under node: the native replay check
# (tests/cli/replays.sh) run with DIR/kib-node.js as the program, so each recorded game
# must give the kept trace and end state byte for byte there too.
# usage: tests/web/node_replays.sh DIR SOURCE_DIR
set -euo pipefail
js="$(realpath "$1/kib-node.js")"; src="$(realpath "$2")"
[ -f "$js" ] || { echo "no $js: build it with scripts/web.sh build $1"; exit 1; }
work="$(mktemp -d)"; trap 'rm -rf "$work"' EXIT
# The program the check runs: node with the WebAssembly build, the same command line.
cat > "$work/kib-node" <<SCRIPT
#!/bin/sh
exec node --no-experimental-fetch "$js" "\$@"
SCRIPT
chmod +x "$work/kib-node"
bash "$src/tests/cli/replays.sh" "$work/kib-node" "$src"
