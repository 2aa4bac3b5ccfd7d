#!/usr/bin/env bash
# Fresh machine to passing test suite: installs the packages, configures a
# Release build in build/ (the release preset), builds everything and runs
# the tests.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
cmake --preset release
cmake --build --preset release
# The editor tests open real windows and menus: give them a display.
xvfb-run -a ctest --preset release -j "$(nproc)"
