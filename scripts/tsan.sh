#!/usr/bin/env bash
# Builds only the concurrency tests with ThreadSanitizer in build-tsan and
# runs them: several threads on one processor, on one VST2 wrapper and on
# one AudioUnit (also through the plug-in's exported entries, with our host)
# and on one AAX instance, at once; and the editor in a host's
# window (VST2 and AAX), where the host's thread and the plug-in's message
# thread take turns. Any data race fails the run. Each runs with an X server
# of its own.
set -euo pipefail
cd "$(dirname "$0")/.."

tests=(
    "quorlin_concurrency_tests tests/processor"
    "quorlin_vst2_concurrency_tests tests/formats/vst2/glue"
    "quorlin_au_concurrency_tests tests/formats/audiounit/glue"
    "quorlin_au_host_concurrency_tests tests/formats/audiounit/glue"
    "quorlin_aax_concurrency_tests tests/formats/aax/glue"
    "quorlin_vst2_editor_window_tests tests/formats/common"
)

names=()
for entry in "${tests[@]}"; do
    names+=("${entry%% *}")
done

cmake --preset tsan
cmake --build --preset tsan --target "${names[@]}"

export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1${TSAN_OPTIONS:+:$TSAN_OPTIONS}"

for entry in "${tests[@]}"; do
    read -r name folder <<<"$entry"
    echo "== $name under ThreadSanitizer"
    tests/support/own-display.sh "build-tsan/$folder/$name"
done

echo "ThreadSanitizer found no data race."
