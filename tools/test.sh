#!/usr/bin/env bash
# Installs what is needed, builds Corvel with the sanitizers and runs every
# test; then builds it as "Build and start" does (RelWithDebInfo), with the
# tests and benchmarks, runs every test there too and each benchmark once,
# briefly, so that one that fails is noticed.
# Each test program runs its tests in a random order; the seed it printed
# ("Randomizing tests' orders with a seed of N") repeats a failing order:
#   GTEST_SHUFFLE=1 GTEST_RANDOM_SEED=N build-test/tests/<program>
# With CI=true a test that would skip for want of an X server fails instead.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh
jobs="$(nproc)"
export GTEST_SHUFFLE=1

echo "== Tests, sanitizer build (build-test)"
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCORVEL_SANITIZE=ON -DCORVEL_BENCHMARKS=OFF
cmake --build build-test
ctest --test-dir build-test --output-on-failure -j "$jobs"

echo "== Tests, the program as \"Build and start\" builds it (build-release)"
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVEL_TESTS=ON -DCORVEL_BENCHMARKS=ON
cmake --build build-release
ctest --test-dir build-release --output-on-failure -j "$jobs"

# Each benchmark once, briefly: the first case of each, with the least time,
# on the offscreen platform its program's main picks. Only whether it runs
# through counts here; tools/bench.sh measures.
unset QT_QPA_PLATFORM
for bench in build-release/benchmarks/bench_*; do
    [ -f "$bench" ] && [ -x "$bench" ] || continue
    echo "== $(basename "$bench"), each benchmark once"
    cases="$("$bench" --benchmark_list_tests 2>/dev/null | awk -F/ '!seen[$1]++')"
    for case in $cases; do
        if ! out="$("$bench" --benchmark_filter="^${case}\$" --benchmark_min_time=0.001 2>&1)"; then
            echo "$out" >&2
            echo "$(basename "$bench"): $case did not run through" >&2
            exit 1
        fi
        grep '^BM_' <<<"$out" || true
        # A case that finds its own result wrong reports an error and exits with 0.
        if grep -q 'ERROR OCCURRED' <<<"$out"; then
            echo "$(basename "$bench"): $case failed" >&2
            exit 1
        fi
    done
done
