#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz and runs each for a
# number of seconds (argument 1, default 45) on a copy of its seed corpus, so
# the corpus in the repository is never written. Fails when any target finds
# a crash; the crashing inputs are kept in build-fuzz/artifacts/<target>/.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-45}"

# One target per line: executable name, its seed folder under fuzz/corpus,
# and the dictionaries under fuzz/dictionaries it is given (comma-separated,
# "-" for none): the tokens of the formats its inputs carry.
targets=(
    "quorlin_fuzz_state state settings"
    "quorlin_fuzz_preset preset settings"
    "quorlin_fuzz_vst2 vst2 settings"
    "quorlin_fuzz_au_properties au-properties -"
    "quorlin_fuzz_elck elck controls-chunk"
    "quorlin_fuzz_aax_chunks aax-chunks settings,controls-chunk"
    "quorlin_fuzz_aax_chunk_files aax-chunk-files controls-chunk"
    "quorlin_fuzz_au_class_info au-class-info settings"
    "quorlin_fuzz_preset_name preset-name -"
)

names=()
for entry in "${targets[@]}"; do
    names+=("${entry%% *}")
done

cmake --preset fuzz
cmake --build build-fuzz --target "${names[@]}"

# Undefined behaviour counts as a crash too.
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"

# In memory where the machine has it: the preset target writes and syncs two
# files per input, which on a disk would take most of its time.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
    work="$(mktemp -d /dev/shm/quorlin-fuzz.XXXXXX)"
else
    work="$(mktemp -d)"
fi
trap 'rm -rf "$work"' EXIT

# The targets make their stand-in HOME under TMPDIR; libFuzzer's exit skips
# their own clean-up, so it goes with the work folder.
export TMPDIR="$work/tmp"
mkdir -p "$TMPDIR"

failed=()
rates=()
for entry in "${targets[@]}"; do
    read -r name seeds dictionaries <<<"$entry"
    corpus="$work/$name"
    artifacts="build-fuzz/artifacts/$name"
    mkdir -p "$corpus" "$artifacts"
    cp -R "fuzz/corpus/$seeds/." "$corpus/"

    # libFuzzer takes one dictionary: a target given several gets them joined.
    dictionary=()
    if [ "$dictionaries" != "-" ]; then
        for each in ${dictionaries//,/ }; do
            cat "fuzz/dictionaries/$each.dict"
        done >"$work/$name.dict"
        dictionary=(-dict="$work/$name.dict")
    fi

    echo "== $name: ${seconds}s"
    if ! "build-fuzz/fuzz/$name" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 "${dictionary[@]}" \
            -artifact_prefix="$artifacts/" "$corpus" 2>&1 | tee "$work/$name.log"; then
        failed+=("$name")
    fi
    rate="$(sed -n 's/^stat::average_exec_per_sec: *//p' "$work/$name.log")"
    runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/$name.log")"
    rates+=("$name: $rate inputs/s, $runs inputs")

    # The instances a target keeps for inputs that change nothing must still
    # be as new after every input of the corpus the run grew.
    echo "== $name: every input of the corpus, checking the kept instances"
    if ! QUORLIN_FUZZ_CHECK_START=1 "build-fuzz/fuzz/$name" -runs=0 -timeout=10 \
            -artifact_prefix="$artifacts/" "$corpus" >"$work/$name.check.log" 2>&1; then
        tail -n 30 "$work/$name.check.log"
        failed+=("$name (kept instance changed)")
    fi
done

printf '%s\n' "${rates[@]}"

if [ ${#failed[@]} -gt 0 ]; then
    echo "Fuzzing found crashes in: ${failed[*]} (inputs in build-fuzz/artifacts/)"
    exit 1
fi

echo "Fuzzing found no crash."
