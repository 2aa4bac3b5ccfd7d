#!/usr/bin/env bash
# Fresh machine to the main job: installs the packages, builds the plug-in
# (build/Quorlin2.so) and renders the built-in test signal through its VST2
# entry, as a host would, with default settings, into quorlin-out.wav.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
cmake --preset release
cmake --build --preset release
./build/tools/vst2host build/Quorlin2.so --signal mix --seconds 10 -o quorlin-out.wav
