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
# A program's first prompt finds no memory freed by an earlier one: each
# first-frame case again, alone in its own process.
echo "== bench_prompting, each first frame in a process of its own"
build-bench/benchmarks/bench_prompting --benchmark_list_tests --benchmark_filter=BM_PromptToFirstFrame 2>/dev/null |
    while read -r case; do
        build-bench/benchmarks/bench_prompting --benchmark_filter="^${case}\$" --benchmark_min_time=0.2 \
            2> >(grep -v '^This plugin does not support' >&2) | grep '^BM_'
    done
# Presenting frames again on an X server, where a frame costs what it does on
# a desktop (the scrolling cases report the server's processor time too), and
# where asking for the keyboard is a round trip to the server (the first-frame
# cases of its one full-HD screen). Its one screen is at ratio 1: the frame
# cases of ratio 2 run only offscreen.
if command -v xvfb-run >/dev/null; then
    for run in "bench_frame --benchmark_filter=-Ratio2" "bench_prompting --benchmark_filter=BM_Scroll|BM_Jump" \
        "bench_prompting --benchmark_filter=BM_PromptToFirstFrame/lines:[0-9]+/width:1920/dual:0"; do
        echo "== ${run%% *} on an X server (Xvfb)"
        # shellcheck disable=SC2086
        xvfb-run -a -s "-screen 0 1920x1080x24" env QT_QPA_PLATFORM=xcb build-bench/benchmarks/$run \
            --benchmark_min_time=0.2 2> >(grep -v '^This plugin does not support\|^QStandardPaths' >&2)
    done
fi
