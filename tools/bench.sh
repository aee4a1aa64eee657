#!/usr/bin/env bash
# Installs what is needed, builds Corvel optimised and runs every benchmark
# once; each prints its time next to the yardstick it is measured against.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DCORVEL_TESTS=OFF
cmake --build build-bench
# Each program runs on the offscreen platform with one 1920 x 1080 screen, or
# with the screens of benchmarks/<program>.screens.json where there is one.
# The platform's notes about what it does not support are left out.
unset QT_QPA_PLATFORM
for bench in build-bench/benchmarks/bench_*; do
    [ -f "$bench" ] && [ -x "$bench" ] || continue
    echo "== $(basename "$bench")"
    "$bench" --benchmark_min_time=0.2 2> >(grep -v '^This plugin does not support' >&2)
done
