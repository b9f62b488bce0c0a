#!/usr/bin/env bash
# The manual page and `kib --help` name the same options.
set -euo pipefail
kib="$1"; src="$2"
help_options="$("$kib" --help | grep -oE -- '--[a-z][a-z-]*' | sort -u)"
manual_options="$(sed 's/\\-/-/g' "$src/man/kib.6" | grep -oE -- '--[a-z][a-z-]*' | sort -u)"
if [ "$help_options" != "$manual_options" ]; then
  echo "--help and man/kib.6 differ:"
  diff <(echo "$help_options") <(echo "$manual_options") || true
  exit 1
fi
echo "help and manual agree on $(echo "$help_options" | wc -l) options"
