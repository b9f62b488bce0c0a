#!/usr/bin/env bash
# Runs every fuzz target of a build folder from its corpus, the targets side by side,
# and prints each one's figures (inputs, inputs a second, coverage: libFuzzer's cov and ft).
#
#   scripts/fuzz.sh BUILD [RUNS] [MINUTES]
#
# RUNS inputs for each target (20 000 by default: the short run of scripts/test.sh); with
# MINUTES too, a target also stops after that many minutes (the long run: for instance
# `scripts/fuzz.sh build-fuzz 10000000 25`). A target's corpus is copied, so fuzz/corpus/
# stays as it is; the inputs a long run found are left in a folder it names.
# BUILD is a clang build with -DKIB_FUZZ=ON (scripts/test.sh makes build-asan-clang).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="$1"; runs="${2:-20000}"; minutes="${3:-}"
case "$runs" in ''|*[!0-9]*) echo "fuzz.sh: RUNS must be a whole number, not '$runs'" >&2; exit 2;; esac
case "$minutes" in *[!0-9]*) echo "fuzz.sh: MINUTES must be a whole number, not '$minutes'" >&2; exit 2;; esac
limits=(-runs="$runs")
[ -n "$minutes" ] && limits+=(-max_total_time=$((minutes * 60)))

# The high-score and script targets write files for each input: in memory where there is
# a RAM disk, as the thousands of saves a second would be disk writes otherwise.
base="${TMPDIR:-/tmp}"
[ -d /dev/shm ] && [ -w /dev/shm ] && base=/dev/shm
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
long_run=""
[ -n "$minutes" ] && long_run="$(mktemp -d "${TMPDIR:-/tmp}/kib-fuzz-found-XXXXXX")"

fuzz_one() {
  local name="$1" corpus work status=0
  corpus="$here/fuzz/corpus/${name%_fuzz}"
  work="$(mktemp -d "$base/kib-fuzz-$name-XXXXXX")"
  mkdir "$work/corpus" "$work/tmp"
  [ -d "$corpus" ] && cp -r "$corpus"/. "$work/corpus"/
  local started; started="$(date +%s%N)"
  if ! TMPDIR="$work/tmp" "$build/$name" "${limits[@]}" -seed=1 -max_len=8192 -timeout=30 \
      -print_final_stats=1 -artifact_prefix="$work/crash-" "$work/corpus" >"$work/log" 2>&1; then
    echo "== $name failed:"; tail -n 40 "$work/log"; status=1
    for crash in "$work"/crash-*; do
      [ -f "$crash" ] && { echo "crashing input (base64):"; base64 -w0 "$crash"; echo; }
    done
  fi
  # The figures, from the last line "#N DONE cov: C ft: F ..." and the time taken.
  local done_line elapsed_ns=$(($(date +%s%N) - started))
  done_line="$(grep -E '^#[0-9]+[[:space:]]+DONE' "$work/log" | tail -n 1 || true)"
  if [ -n "$done_line" ]; then
    awk -v name="$name" -v ns="$elapsed_ns" '{
      for (i = 1; i <= NF; ++i) { if ($i == "cov:") cov = $(i + 1); if ($i == "ft:") ft = $(i + 1) }
      sub("^#", "", $1)
      printf "%-20s %10d inputs in %6.0f s, %7.0f inputs/s, cov: %s ft: %s\n",
             name, $1, ns / 1e9, $1 / (ns / 1e9), cov, ft }' <<<"$done_line"
  fi
  if [ -n "$long_run" ]; then
    cp -r "$work/corpus" "$long_run/${name%_fuzz}"
  fi
  rm -rf "$work"
  return $status
}

pids=()
for source in "$here"/fuzz/*.cpp; do
  name="$(basename "$source" .cpp)"
  echo "fuzzing $name for $runs inputs${minutes:+ or $minutes minutes}"
  fuzz_one "$name" &
  pids+=($!)
done
status=0
for pid in "${pids[@]}"; do wait "$pid" || status=1; done
[ -n "$long_run" ] && echo "the corpora as the run left them: $long_run"
[ $status -eq 0 ] && echo "fuzz: all targets passed"
exit $status
