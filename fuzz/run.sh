#!/usr/bin/env bash
# Runs every fuzz target built in BUILD for SECONDS each, starting from the
# seeds in fuzz/corpus/<target> (read only) and the inputs earlier runs kept
# in BUILD/corpus/<target>. An input that breaks a property, crashes, leaks
# or hangs is written to BUILD/artifacts/ and fails the run; the other
# targets still run first.
#
#   bash fuzz/run.sh BUILD SECONDS
set -uo pipefail

build="${1:?usage: run.sh BUILD SECONDS}"
seconds="${2:?usage: run.sh BUILD SECONDS}"
seeds="$(cd "$(dirname "$0")" && pwd)/corpus"

failed=()
for program in "$build"/*_fuzzer; do
  [ -x "$program" ] || continue
  target="$(basename "$program" _fuzzer)"
  mkdir -p "$build/corpus/$target" "$build/artifacts"
  echo "fuzz: $target for ${seconds}s"
  log="$build/$target.log"
  "$program" -max_total_time="$seconds" -timeout=10 -max_len=4096 -len_control=20 -print_final_stats=1 \
    -artifact_prefix="$build/artifacts/$target-" "$build/corpus/$target" "$seeds/$target" >"$log" 2>&1
  status=$?
  runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")"
  rate="$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")"
  echo "fuzz: $target: ${runs:-?} runs, ${rate:-?} per second, exit status $status"
  if [ "$status" -ne 0 ]; then
    grep -E -A20 'property failed|ERROR:|runtime error' "$log" | head -60
    failed+=("$target")
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: failed: ${failed[*]} (inputs in $build/artifacts, logs in $build/*.log)" >&2
  exit 1
fi
echo "fuzz: every target ran clean"
