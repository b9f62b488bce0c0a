#!/usr/bin/env bash
# The manual page and `kib --help` name the same options, long (--help) and short (-h).
set -euo pipefail
kib="$1"; src="$2"
# An option starts a word: the dash in "full-screen" or "kib-0001.png" starts none.
options_named() { grep -oE -- '(^|[^[:alnum:]-])--?[a-z][a-z-]*' | grep -oE -- '--?[a-z][a-z-]*$' | sort -u; }
help_options="$("$kib" --help | options_named)"
manual_options="$(sed 's/\\-/-/g' "$src/man/kib.6" | options_named)"
if [ "$help_options" != "$manual_options" ]; then
  echo "--help and man/kib.6 differ:"
  diff <(echo "$help_options") <(echo "$manual_options") || true
  exit 1
fi
echo "help and manual agree on $(echo "$help_options" | wc -l) options"
