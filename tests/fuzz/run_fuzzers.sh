#!/usr/bin/env bash
# Builds the libFuzzer targets with the fuzz preset and runs each of them, side by side, for
# the given number of seconds (default 60), starting from the seed corpus in corpus/<target>/.
# Fails when any target finds an input that breaks it; that input is kept in
# build/fuzz/fuzzing/<target>/findings/ and the target's output in build/fuzz/fuzzing/<target>/log.
#
# Needs clang++ with libFuzzer (Debian: apt-get install clang libclang-rt-14-dev).
set -euo pipefail

seconds="${1:-60}"
if ! [[ "$seconds" =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: $0 [seconds]" >&2
  exit 2
fi
root="$(cd "$(dirname "$0")/../.." && pwd)"
targets=(engine_fuzz params_fuzz key_decoder_fuzz entry_field_fuzz slice_fuzz decoder_fuzz
         references_fuzz html_tokenizer_fuzz tree_rules_fuzz readable_layout_fuzz links_fuzz)

if ! command -v clang++ >/dev/null; then
  echo "clang++ not found: install clang and libclang-rt-14-dev" >&2
  exit 2
fi

cd "$root"
cmake --preset fuzz >/dev/null
if ! cmake --build --preset fuzz; then
  echo "building the fuzz targets failed (is libFuzzer installed? libclang-rt-14-dev)" >&2
  exit 2
fi

work="$root/build/fuzz/fuzzing"
pids=()
# Stopping the script stops the fuzzers it started, and only those.
trap 'for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done' INT TERM
for target in "${targets[@]}"; do
  mkdir -p "$work/$target/corpus" "$work/$target/findings"
  # A hang is a finding too: an input that takes 10 s fails the run.
  "$root/build/fuzz/tests/fuzz/$target" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$work/$target/findings/" \
    "$work/$target/corpus" "$root/tests/fuzz/corpus/$target" >"$work/$target/log" 2>&1 &
  pids+=("$!")
done

status=0
for i in "${!targets[@]}"; do
  target="${targets[$i]}"
  log="$work/$target/log"
  if wait "${pids[$i]}"; then
    result="no finding"
  else
    result="FOUND A FAULT: see $log and $work/$target/findings/"
    status=1
  fi
  runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")"
  speed="$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")"
  echo "$target: ${runs:-?} runs, ${speed:-?} exec/s, $result"
done
exit "$status"
