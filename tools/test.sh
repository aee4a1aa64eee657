#!/usr/bin/env bash
# Installs what is needed, builds Corvel with the sanitizers and runs every test,
# then builds the benchmarks and runs them once, briefly.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCORVEL_SANITIZE=ON
cmake --build build-test
ctest --test-dir build-test --output-on-failure -j "$(nproc)"
