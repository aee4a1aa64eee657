#!/usr/bin/env bash
# Installs what is needed, builds Corvel and starts it (needs a display).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVEL_TESTS=OFF -DCORVEL_BENCHMARKS=OFF
cmake --build build
exec build/corvel
