#!/usr/bin/env bash
# The command line as a user meets it: help and version, refused options and values,
# malformed scripts and unusable files, each with its exit status and message, and
# nothing run or written when the command line is refused.
set -uo pipefail
kib="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
work="$(mktemp -d)"; trap 'rm -rf "$work"' EXIT
cd "$work"
# Settings from the files made here only.
export XDG_CONFIG_HOME="$work/config"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
# Parts that test what only POSIX systems have say so and are skipped when the program
# under test is the Windows build under Wine (KIB_SYSTEM=windows).
posix_only() { [ "${KIB_SYSTEM:-}" != windows ] || { echo "skipped on Windows: $*"; false; }; }

printf 'now key Space\nnow quit\n' > good.kib
mkdir folder
printf '# a comment\n\nnow key Space\nt=12 jump\n' > bad.kib
printf 'volume = 20\n\nvolume = 101\n' > repeated.toml
printf '# comment\nspeed = 0.5\n\nvolume = 101\n[window]\nwidth = 960\n' > bad.toml
printf 'picture = "square"\nhiscores = "from-settings.dat"\n' > good.toml
# Settings are bounded at 64 KiB, not at the high-score table's 4 KiB.
{ printf '# '; head -c 5000 /dev/zero | tr '\0' x; printf '\nvolume = 20\n'; } > long-note.toml
{ printf 'volume = 20\n#'; head -c 65536 /dev/zero | tr '\0' x; printf '\n'; } > huge.toml
printf 'lautst\303\244rke = 3\n' > umlaut.toml
printf 'volume = 30\npicture = "square\n' > unclosed.toml
printf '[keys]\nleft = "A"\nright = "a"\n' > twice.toml
printf '[keys]\nspace = "F11"\n' > host-key.toml
mkfifo fifo.toml

# status | pattern on stdout | pattern on stderr | lines on stderr (- any) | arguments
cases=(
  "0|^usage: kib \[options\]||0|--help"
  "0|^usage: kib \[options\]||0|-h"
  "0|^kib [0-9]+\.[0-9]+\.[0-9]+$||0|--version"
  "2||^kib: unknown option '--frobnicate'|1|--frobnicate"
  "2||^kib: unexpected argument 'extra'|1|extra"
  "2||^kib: --scale needs a whole number|1|--scale big"
  "2||^kib: --speed needs a number from 1/64 to 64, not '0'|1|--speed 0"
  "2||^kib: --speed needs a number from 1/64 to 64, not '100'|1|--headless --play good.kib --speed 100"
  "2||^kib: --speed needs a number from 1/64 to 64, not 'nan'|1|--headless --play good.kib --speed nan"
  "2||^kib: --volume needs a whole number from 0 to 100, not '101'|1|--headless --play good.kib --volume 101"
  "2||^kib: --picture needs one of sharp, integer or square, not 'blurry'|1|--headless --play good.kib --picture blurry"
  "2||^kib: --trace needs a value|1|--headless --play good.kib --trace"
  "2||^kib: --headless needs an input script|1|--headless"
  "2||^kib: bad.kib:4: unknown event 'jump'|1|--headless --play bad.kib --trace t.jsonl --state s.json"
  "1||^kib: cannot read missing.kib|1|--headless --play missing.kib"
  "2||^kib: bad.toml:4: volume: must be a whole number from 0 to 100$|1|--headless --play good.kib --config bad.toml"
  "2||^kib: repeated.toml:3:10: 'volume' is set twice$|1|--headless --play good.kib --config repeated.toml"
  "2||^kib: --config needs an existing file, not 'missing.toml' \(see kib --help\)$|1|--headless --play good.kib --config missing.toml"
  "2||^kib: folder: not a regular file$|1|--headless --play good.kib --config folder"
  "2||^kib: fifo.toml: not a regular file$|1|--headless --play good.kib --config fifo.toml"
  "0|||0|--headless --play good.kib --config long-note.toml"
  "2||^kib: huge.toml: larger than 64 KiB$|1|--headless --play good.kib --config huge.toml"
  "2||^kib: umlaut.toml:1:7: a non-ASCII character outside quotes|1|--headless --play good.kib --config umlaut.toml"
  "2||^kib: unclosed.toml:2:11: a string not closed on its line$|1|--headless --play good.kib --config unclosed.toml"
  "2||^kib: twice.toml:3: keys.right: 'a' is bound to keys.left already$|1|--headless --play good.kib --config twice.toml"
  "2||^kib: host-key.toml:2: keys.space: 'F11' is the window's key for full screen$|1|--headless --play good.kib --config host-key.toml"
  "0|^usage: kib \[options\]||0|--help --config bad.toml"
  "1||^kib: cannot write /nonexistent/dir/t.jsonl: |1|--headless --play good.kib --trace /nonexistent/dir/t.jsonl"
  "1||^kib: cannot write /nonexistent/dir/s.json: |1|--headless --play good.kib --state /nonexistent/dir/s.json"
  "1||^kib: cannot write \.: |1|--headless --play good.kib --record ."
  "1||^kib: folder: |1|--headless --play good.kib --hiscores folder"
  "0|||0|--headless --play good.kib --trace t.jsonl --state s.json --no-flash"
  "0|||0|--headless --play good.kib --speed 64 --volume 0 --picture square --no-aspect"
  "0|||0|--headless --play good.kib --speed 0.015625 --volume 100 --picture integer"
)

for case in "${cases[@]}"; do
  IFS='|' read -r want out_pattern err_pattern err_lines args <<< "$case"
  rm -f out.txt err.txt t.jsonl s.json HS.DAT
  # shellcheck disable=SC2086
  timeout 60 "$kib" $args > out.txt 2> err.txt < /dev/null
  got=$?
  [ "$got" -eq "$want" ] || fail "kib $args: exit status $got, wanted $want ($(head -n 1 err.txt))"
  if [ -n "$out_pattern" ] && ! grep -qE -- "$out_pattern" out.txt; then
    fail "kib $args: stdout does not match /$out_pattern/: $(head -n 2 out.txt)"
  fi
  if [ -n "$err_pattern" ] && ! head -n 1 err.txt | grep -qE -- "$err_pattern"; then
    fail "kib $args: stderr does not start with /$err_pattern/: $(head -n 2 err.txt)"
  fi
  if [ "$err_lines" != "-" ] && [ "$(wc -l < err.txt)" -ne "$err_lines" ]; then
    fail "kib $args: $(wc -l < err.txt) lines on stderr, wanted $err_lines"
  fi
  if [ "$want" -ne 0 ]; then
    # Refused before anything ran: no high-score file made, no trace or state begun.
    for file in HS.DAT t.jsonl s.json; do
      [ ! -e "$file" ] || fail "kib $args: $file was written although the run was refused"
    done
  fi
done

# The settings file: --config FILE, else in $XDG_CONFIG_HOME, else in $HOME/.config; the
# command line goes over it.
hiscores_made() {  # the high-score files a run made, by name
  rm -f ./*.dat
  "$@" > out.txt 2> err.txt < /dev/null || fail "kib $*: exit status $?: $(head -n 1 err.txt)"
  find . -maxdepth 1 -name '*.dat' -printf '%f\n'
}
mkdir -p config/moppler-kib home/.config/moppler-kib
[ "$(hiscores_made "$kib" --headless --play good.kib --config good.toml)" = from-settings.dat ] ||
  fail "--config: the settings file's hiscores was not used"
[ "$(hiscores_made "$kib" --headless --play good.kib --config good.toml --hiscores cli.dat)" = cli.dat ] ||
  fail "--hiscores on the command line does not go over the settings file's"
if posix_only "the settings file in \$XDG_CONFIG_HOME or \$HOME/.config (Windows: %APPDATA%)"; then
printf 'hiscores = "xdg.dat"\n' > config/moppler-kib/settings.toml
printf 'hiscores = "home.dat"\n' > home/.config/moppler-kib/settings.toml
[ "$(hiscores_made env HOME="$work/home" "$kib" --headless --play good.kib)" = xdg.dat ] ||
  fail "the settings file in \$XDG_CONFIG_HOME was not read"
[ "$(hiscores_made env XDG_CONFIG_HOME= HOME="$work/home" "$kib" --headless --play good.kib)" = home.dat ] ||
  fail "with XDG_CONFIG_HOME empty the settings file in \$HOME/.config was not read"
cp bad.toml config/moppler-kib/settings.toml
"$kib" --headless --play good.kib > out.txt 2> err.txt
status=$?
[ "$status" -eq 2 ] || fail "a bad default settings file: exit status $status, wanted 2"
[ "$(cat err.txt)" = "kib: $work/config/moppler-kib/settings.toml:4: volume: must be a whole number from 0 to 100" ] ||
  fail "a bad default settings file: $(head -n 2 err.txt)"
fi
rm -rf config
"$kib" --headless --play good.kib > out.txt 2> err.txt
status=$?
[ "$status" -eq 0 ] && [ ! -s err.txt ] ||
  fail "no settings file at all: exit status $status, stderr: $(head -n 2 err.txt)"

# --help names every option of the public command line, which only ever grows.
"$kib" --help > out.txt
for option in -h --help --version --scale --fullscreen --no-aspect --mute --speed --hiscores \
    --record --play --headless --trace --state --no-flash --config --picture --volume; do
  grep -qE -- "^  $option( |$)" out.txt || fail "--help does not list $option"
done

# -h is --help.
cmp -s <("$kib" -h) <("$kib" --help) || fail "-h does not print what --help prints"

# A usage error is one line on stderr that points to --help, and nothing on stdout, even
# when the refused value holds a line end of its own.
usage_error_is_one_line() {
  "$kib" "$@" > out.txt 2> err.txt
  [ "$(wc -l < err.txt)" -eq 1 ] || fail "kib $*: $(wc -l < err.txt) lines on stderr, wanted 1"
  grep -qE -- '^kib: .* \(see kib --help\)$' err.txt ||
    fail "kib $*: the usage error does not point to --help: $(head -n 2 err.txt)"
  [ ! -s out.txt ] || fail "kib $*: a usage error printed to stdout"
}
usage_error_is_one_line --frobnicate
usage_error_is_one_line -x
usage_error_is_one_line extra
usage_error_is_one_line --scale big
usage_error_is_one_line --headless
usage_error_is_one_line --scale "$(printf '2\n3')"

# The settings file's name is shown with its control bytes escaped, as the options' values.
# Windows' file names hold no control bytes.
if posix_only "file names with control bytes"; then
"$kib" --headless --play good.kib --config "$(printf 'missing\033[2J.toml')" > out.txt 2> err.txt
[ "$(cat err.txt)" = "kib: --config needs an existing file, not 'missing\\x1B[2J.toml' (see kib --help)" ] ||
  fail "--config with a control byte: $(cat -v err.txt)"
cp bad.toml "$(printf 'bad\033.toml')"
"$kib" --headless --play good.kib --config "$(printf 'bad\033.toml')" > out.txt 2> err.txt
[ "$(cat err.txt)" = "kib: bad\\x1B.toml:4: volume: must be a whole number from 0 to 100" ] ||
  fail "a bad settings file with a control byte in its name: $(cat -v err.txt)"
fi

if [ "$failures" -eq 0 ]; then echo "command line: all ${#cases[@]} cases pass"; fi
[ "$failures" -eq 0 ]
