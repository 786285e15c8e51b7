#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for a bounded time, side by side up to
# the cores; a crash, a sanitizer report, a leak or a time-out fails the run and names the
# input that shows it.
# A longer run: scripts/fuzz.sh 3600; some targets only: scripts/fuzz.sh 60 scala_fuzzer.
# The small file readers run half the time: they pass a million inputs in a few seconds.
# TALVO_FUZZ_BUILD names a clang build configured with TALVO_FUZZ already (./test's
# sanitizer build, which serves both): the targets are built there, with no build of their own.
set -uo pipefail
cd "$(dirname "$0")/.."

seconds_per_target=${1:-30}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(program_fuzzer key_decoder_fuzzer scala_fuzzer string_set_fuzzer chart_fuzzer request_fuzzer design_fuzzer designer_fuzzer check_fuzzer)

seconds_for() {
  case $1 in
    key_decoder_fuzzer | scala_fuzzer | string_set_fuzzer | chart_fuzzer) echo $(((seconds_per_target + 1) / 2)) ;;
    *) echo "$seconds_per_target" ;;
  esac
}

build=${TALVO_FUZZ_BUILD:-build-fuzz}
configure() { [ -n "${TALVO_FUZZ_BUILD:-}" ] || CC=clang CXX=clang++ cmake -S . -B "$build" -DTALVO_FUZZ=ON -DBUILD_TESTING=OFF; }
{ configure && cmake --build "$build" -j "$(nproc)" --target "${targets[@]}"; } >"$build.log" 2>&1 ||
  { cat "$build.log"; echo "building the fuzz targets failed"; exit 1; }
rm -f "$build.log"
# One target: its run, the lines worth showing, and its exit status in its own file.
fuzz_one() {
  local target=$1 found seeds=() output="$build/$1.log"
  found=$(mktemp -d)  # what a run finds stays out of the committed seeds
  [ -d "fuzz/corpus/${target%_fuzzer}" ] && seeds=("fuzz/corpus/${target%_fuzzer}")
  "$build/fuzz/${target}" -max_total_time="$(seconds_for "$target")" -timeout=10 -max_len=2048 \
    -print_final_stats=1 -artifact_prefix="$build/${target}-" "$found" "${seeds[@]}" >"$output" 2>&1
  echo $? >"$build/${target}.status"
  rm -rf "$found"
}

# Side by side, as many at once as there are cores; each reported in turn once all have run.
running=0
for target in "${targets[@]}"; do
  fuzz_one "$target" &
  running=$((running + 1))
  if [ "$running" -ge "$(nproc)" ]; then
    wait -n
    running=$((running - 1))
  fi
done
wait
failed=0
for target in "${targets[@]}"; do
  output="$build/${target}.log"
  status=$(cat "$build/${target}.status")
  rm -f "$build/${target}.status"
  echo "fuzzing ${target} for $(seconds_for "$target") s"
  grep -E "^(stat::number_of_executed_units|stat::peak_rss_mb|==[0-9]+==ERROR|SUMMARY|INFO: Done)" "$output"
  if [ "$status" -ne 0 ]; then
    echo "fuzz target ${target} found a fault (exit ${status}); its whole output: ${output}"
    sed -n 's|.*Test unit written to \(.*\)$|reproduce with: '"$build/fuzz/${target}"' \1|p' "$output"
    failed=1
  fi
done
exit "$failed"
