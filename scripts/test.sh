#!/usr/bin/env bash
# Fresh machine to passing test suite: installs the packages, configures a
# Release build in build/, builds everything and runs the tests.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build
# The editor tests open real windows and menus: give them a display.
xvfb-run -a ctest --test-dir build --output-on-failure -j "$(nproc)"
