#!/usr/bin/env bash
# Screenshots and state files as the real program writes them: beside their target and
# renamed over it, so a failed write never deletes or damages what was there; a target
# that exists and is no regular file (or is read-only) is refused with one line, exit 1.
set -uo pipefail
kib="$(realpath "$1")"
work="$(mktemp -d)"; trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT
cd "$work"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
# Parts that test what only POSIX systems have say so and are skipped when the program
# under test is the Windows build under Wine (KIB_SYSTEM=windows).
posix_only() { [ "${KIB_SYSTEM:-}" != windows ] || { echo "skipped on Windows: $*"; false; }; }

# run SHOT [options]: a headless run that answers the prompt and shoots the title to SHOT.
run() {
  local shot="$1"; shift
  printf 'now key Space\non=title shot %s\nnow quit\n' "$shot" > shot.kib
  rm -f HS.DAT
  timeout 60 "$kib" --headless --play shot.kib --hiscores HS.DAT "$@" 2> err.txt
  status=$?
}
is_png() { [ "$(head -c 8 "$1" | od -An -c | tr -d ' ')" = '211PNG\r\n032\n' ]; }
mode_of() { stat -c %a "$1"; }

# A shot and a state file over old ones: replaced whole, their modes kept, nothing left
# beside them.
mkdir out
printf 'old shot' > out/title.png; chmod 604 out/title.png
printf 'old state' > out/state.json; chmod 640 out/state.json
run out/title.png --state out/state.json
[ "$status" -eq 0 ] || fail "over old files: exit status $status ($(head -n 1 err.txt))"
is_png out/title.png || fail "over old files: the shot is no PNG"
grep -qE '^\{"tick":0,.*"hiscores":\[.*\]\}$' out/state.json || fail "over old files: the state is not complete"
if posix_only "the modes of files replaced (Windows keeps attributes, tested in its suites)"; then
  [ "$(mode_of out/title.png) $(mode_of out/state.json)" = "604 640" ] \
    || fail "over old files: modes $(mode_of out/title.png) $(mode_of out/state.json), wanted 604 640"
fi
[ "$(ls -A out | tr '\n' ' ')" = "state.json title.png " ] || fail "over old files: beside them: $(ls -A out)"

# A shot the program cannot write ends the run with one line, exit status 1; the state
# file that was there is left as it was (it is written only at the end of a run).
mkdir shots; touch shots/inside
printf 'old state' > state.json
for target in shots /dev/null; do
  run "$target" --state state.json
  [ "$status" -eq 1 ] || fail "a shot to $target: exit status $status, wanted 1"
  [ "$(cat err.txt)" = "kib: cannot write $target: not a regular file" ] \
    || fail "a shot to $target: stderr is '$(cat err.txt)'"
  [ "$(cat state.json)" = "old state" ] || fail "a shot to $target: the old state file was changed"
done
[ -e shots/inside ] || fail "a shot to a folder: the folder was changed"

# A write that fails (no room for a byte more, as on a full disk) leaves the old shot.
# The table cannot be made either: the game says so and goes on to the shot.
if posix_only "a file-size limit (ulimit -f) standing for a full disk"; then
printf 'old shot' > small.png
printf 'now key Space\non=title shot small.png\nnow quit\n' > shot.kib
rm -f HS.DAT
# (Its messages go through a pipe: the limit holds for files only.)
( trap '' XFSZ; ulimit -f 0; exec timeout 60 "$kib" --headless --play shot.kib --hiscores HS.DAT ) \
  2>&1 > /dev/null | cat > err.txt
status=${PIPESTATUS[0]}
[ "$status" -eq 1 ] || fail "a shot cut short: exit status $status, wanted 1"
grep -q "^kib: cannot write small.png: File too large$" err.txt || fail "a shot cut short: stderr is '$(cat err.txt)'"
[ "$(cat small.png)" = "old shot" ] || fail "a shot cut short: the old shot was damaged"
[ "$(ls -A | grep -c '\.tmp-')" -eq 0 ] || fail "a shot cut short left a temporary file"
fi

# A state file that cannot be replaced is refused before anything runs: nothing written.
printf 'kept' > readonly.json; chmod 444 readonly.json
for target in shots readonly.json; do
  rm -f HS.DAT trace.jsonl
  timeout 60 "$kib" --headless --play shot.kib --hiscores HS.DAT --trace trace.jsonl \
    --state "$target" 2> err.txt
  status=$?
  [ "$status" -eq 1 ] || fail "a state file $target: exit status $status, wanted 1"
  grep -qE "^kib: cannot write $target: (not a regular file|it is read-only)$" err.txt \
    || fail "a state file $target: stderr is '$(cat err.txt)'"
  [ ! -e HS.DAT ] && [ ! -e trace.jsonl ] || fail "a state file $target: the run began"
done
[ "$(cat readonly.json)" = "kept" ] || fail "a read-only state file was changed"

# Start-up removes what runs killed while they replaced a file left beside it, for each
# file this run may replace (the state file, the script's shots; in the window also the
# settings file, where it remembers its size, and F12's kib-NNNN.png in the current
# folder): the temporaries whose run has ended, and only those.
if posix_only "stale temporary files named after this system's process ids (Windows' own are tested in its suites)"; then
mkdir -p stale/folder; cd stale
sleep 60 & alive=$!
( exit 0 ) & ended=$!; wait "$ended"
printf 'now key Space
on=title shot folder/title.png
now quit
' > stale.kib
gone=(".state.json.tmp-$ended-0-0" "folder/.title.png.tmp-$ended-2-1")
window_gone=(".settings.toml.tmp-$ended-0-0" ".kib-0001.png.tmp-$ended-0-0" ".kib-0042.png.tmp-$ended-5-0")
kept=(".state.json.tmp-$alive-0-0" ".kib-0001.png.tmp-$alive-0-0" ".kib-1.png.tmp-$ended-0-0"
      ".kib-0000.png.tmp-$ended-0-0" ".notes.txt.tmp-$ended-0-0" "folder/.other.png.tmp-$ended-0-0")
touch settings.toml
# listing: what is in the folder and its subfolder, sorted, one line.
listing() { { ls -A; ls -A folder | sed 's|^|folder/|'; } | sort | tr '\n' ' '; }
wanted() { printf '%s\n' "$@" | sort | tr '\n' ' '; }
for host in headless window; do
  touch "${gone[@]}" "${window_gone[@]}" "${kept[@]}"
  if [ "$host" = headless ]; then
    timeout 60 "$kib" --headless --play stale.kib --hiscores HS.DAT --state state.json 2> err.txt
    status=$?
    left=("${window_gone[@]}" "${kept[@]}")
  else
    SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 60 "$kib" --mute --config settings.toml \
      --play stale.kib --hiscores HS.DAT --state state.json 2> err.txt
    status=$?
    left=("${kept[@]}")
  fi
  [ "$status" -eq 0 ] || fail "stale temporaries, $host: exit status $status ($(head -n 1 err.txt))"
  want="$(wanted "${left[@]}" HS.DAT err.txt folder folder/title.png settings.toml stale.kib state.json)"
  [ "$(listing)" = "$want" ] || fail "stale temporaries, $host: left [$(listing)], wanted [$want]"
  rm -f "${left[@]}"
done
kill "$alive"
cd "$work"
fi

[ "$failures" -eq 0 ] && echo "output files: all cases pass"
[ "$failures" -eq 0 ]
