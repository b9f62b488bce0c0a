#!/usr/bin/env bash
# The controller mappings file the settings name, as the window meets it at start: one
# that cannot be used (missing, a folder, a FIFO that no one writes, a file of 2 GiB) is
# told at once in one line naming it and why, and the game goes on; it is never waited
# for, nor read past its bound. A file that can be used is taken without a word.
set -uo pipefail
kib="$(realpath "$1")"
work="$(mktemp -d)"; trap 'rm -rf "$work"' EXIT
cd "$work"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
# Parts that test what only POSIX systems have say so and are skipped when the program
# under test is the Windows build under Wine (KIB_SYSTEM=windows).
posix_only() { [ "${KIB_SYSTEM:-}" != windows ] || { echo "skipped on Windows: $*"; false; }; }

printf 'now key Space\non=title quit\n' > title.kib
mkdir folder
truncate -s 2G huge.txt
echo '03000000aaaa0000bbbb000000000000,Pad,a:b0,b:b1,platform:Linux,' > fine.txt
cases=(
  "missing.txt|no such file"
  "folder|not a regular file"
  "huge.txt|larger than 1 MiB"
  "fine.txt|"
)
if posix_only "a FIFO that no one writes"; then
  mkfifo fifo
  cases+=("fifo|not a regular file")
fi
for case in "${cases[@]}"; do
  IFS='|' read -r name reason <<< "$case"
  printf 'controller_mappings = "%s"\n' "$work/$name" > settings.toml
  rm -f trace.jsonl
  start_ms=$(date +%s%3N)
  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 30 "$kib" --mute --config settings.toml \
    --play title.kib --hiscores HS.DAT --trace trace.jsonl 2> err.txt
  status=$?
  elapsed_ms=$(( $(date +%s%3N) - start_ms ))
  want=""
  [ -n "$reason" ] && want="kib: no controller mappings read from $work/$name: $reason"
  [ "$status" -eq 0 ] || fail "$name: exit status $status ($(head -n 1 err.txt))"
  [ "$(cat err.txt)" = "$want" ] || fail "$name: stderr is '$(head -c 300 err.txt)', wanted '$want'"
  [ "$elapsed_ms" -lt 1000 ] || fail "$name: the run took $elapsed_ms ms"
  { grep -q '"screen":"title"' trace.jsonl && tail -n 1 trace.jsonl | grep -q '"screen":"exit"'; } \
    2> /dev/null || fail "$name: the game did not go on to the title"
done

[ "$failures" -eq 0 ] && echo "controller mappings files: all cases pass"
[ "$failures" -eq 0 ]
