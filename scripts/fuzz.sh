#!/usr/bin/env bash
# Builds the three fuzz targets with clang and runs each for a bounded time; any crash,
# sanitizer report or time-out fails. A longer run: scripts/fuzz.sh 3600
set -euo pipefail
cd "$(dirname "$0")/.."

seconds_per_target=${1:-30}

CC=clang CXX=clang++ cmake -S . -B build-fuzz -DTALVO_FUZZ=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build build-fuzz -j "$(nproc)" --target program_fuzzer key_decoder_fuzzer scala_fuzzer >/dev/null
for target in program_fuzzer key_decoder_fuzzer scala_fuzzer; do
  found=$(mktemp -d)  # what a run finds stays out of the committed seeds
  echo "fuzzing ${target} for ${seconds_per_target} s"
  "build-fuzz/fuzz/${target}" -max_total_time="${seconds_per_target}" -timeout=10 -max_len=2048 \
    -print_final_stats=1 -artifact_prefix="build-fuzz/${target}-" "$found" "fuzz/corpus/${target%_fuzzer}" 2>&1 |
    grep -E "^(stat::number_of_executed_units|stat::peak_rss_mb|==[0-9]+==ERROR|SUMMARY|INFO: Done)" || true
  status=${PIPESTATUS[0]}
  rm -rf "$found"
  [ "$status" -eq 0 ] || { echo "fuzz target ${target} found a fault (exit ${status})"; exit 1; }
done
