#!/usr/bin/env bash
# Builds an optimised TALVO with its benchmarks, runs the micro-benchmarks, then measures
# the real binary in a pseudo-terminal and prints the table of figures, and then the
# designer: its server under load and its page in Chromium.
# Usage: scripts/measure.sh [runs] [idle seconds]   (defaults: 5 runs, 10 s of waiting)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/ensure-packages.sh test libbenchmark-dev

cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DTALVO_BENCH=ON >/dev/null
cmake --build build-bench -j "$(nproc)" --target talvo talvo-designer micro_benchmarks measure_terminal measure_command designer_load >/dev/null

echo "machine: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | xargs), $(nproc) cores, $(uname -r)"
build-bench/bench/micro_benchmarks --benchmark_min_time=0.2
build-bench/bench/measure_terminal build-bench/talvo "${1:-5}" "${2:-10}"
build-bench/bench/measure_command build-bench/talvo
build-bench/bench/designer_load build-bench/talvo
# The designer's page in Chromium: the time from a change in the form to its drawing.
scripts/ensure-node-modules.sh build/node-tests >/dev/null
tests/designer/page_session.sh build-bench/talvo build/node-tests/node_modules | grep '^the page:'
