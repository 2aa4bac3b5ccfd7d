#!/usr/bin/env bash
# Fresh machine to the main job: installs the packages, builds, and runs the
# engine benchmark.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build
./build/bench/quorlin_bench --benchmark_filter='PhaserEngine|BareChain'
