#!/usr/bin/env bash
# Fuzzes the readers of files that come from other people (audio imports, project bundles, the project and
# settings documents, presets, older projects) with libFuzzer under AddressSanitizer and UndefinedBehaviorSanitizer.
# Builds the fuzz targets of Tests/Fuzz with clang in a build folder of its own (build-fuzz, or
# $QUORVIN_FUZZ_BUILD_DIR), seeds each target's corpus from its committed seeds, the seeds the application's own
# writers make and the test data, and runs each target for the given time on all cores; the targets that read JSON
# documents get a dictionary of number shapes (Tests/Fuzz/json-numbers.dict). Not part of the CI run, which runs
# every target over its seeds only.
#
#   scripts/fuzz.sh [target|all] [seconds per target, default 300]
#
# Each target's corpus (build-fuzz/fuzz/corpus/<target>) is minimised after its run: only the inputs that add
# coverage stay. Prints per target the executions, the corpus size and the crashes (crashes, time-outs over
# 10 s, leaks, allocations over the memory limit), whose inputs are kept in build-fuzz/fuzz/artifacts/<target>;
# the last line is "fuzz: <targets> targets, <N> executions, <K> crashes". Exits non-zero when anything crashed.
# QUORVIN_FUZZ_JOBS sets the compile jobs, QUORVIN_FUZZ_WORKERS the fuzzing processes (both default to all cores).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${QUORVIN_FUZZ_BUILD_DIR:-$root/build-fuzz}"
jobs="${QUORVIN_FUZZ_JOBS:-$(nproc)}"
workers="${QUORVIN_FUZZ_WORKERS:-$(nproc)}"
all_targets=(ProjectMetadata ProjectSettings ProjectSides ApplicationSettings Preset LegacyProject AudioImport ProjectBundle)
# The targets that read a JSON text as it comes get the dictionary of number shapes (a bundle's documents are
# compressed, where the dictionary's words do not appear as they are).
json_targets=(ProjectMetadata ProjectSettings ProjectSides ApplicationSettings Preset LegacyProject)
json_dictionary="$root/Tests/Fuzz/json-numbers.dict"

selected="${1:-all}"
seconds="${2:-300}"
if [ "$selected" = all ]; then
    targets=("${all_targets[@]}")
elif printf '%s\n' "${all_targets[@]}" | grep -qx "$selected"; then
    targets=("$selected")
else
    echo "usage: $0 [all|${all_targets[*]// /|}] [seconds]" >&2
    exit 2
fi
[[ "$seconds" =~ ^[0-9]+$ ]] || { echo "$0: seconds must be a whole number" >&2; exit 2; }
for tool in clang clang++ unzip; do
    command -v "$tool" >/dev/null || { echo "$0: $tool is missing (scripts/install-deps.sh installs it)" >&2; exit 1; }
done

flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
if [ ! -f "$build_dir/build.ninja" ]; then
    CC=clang CXX=clang++ cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DQUORVIN_DEBUG_INFO=ON -DQUORVIN_FUZZ_WITH_LIBFUZZER=ON \
        -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined"
fi
cmake --build "$build_dir" -j "$jobs" --target QuorvinFuzzSeeds "${targets[@]/#/Fuzz}"

work="$build_dir/fuzz"
generated="$work/generated-seeds"
from_test_data="$work/test-data-seeds"
rm -rf "$generated" "$from_test_data" "$work/tmp"
mkdir -p "$from_test_data"
# Every input is written as a file and read back: a memory file system keeps that off the disk.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
    fuzz_tmp="$(mktemp -d /dev/shm/quorvin-fuzz.XXXXXX)"
else
    fuzz_tmp="$work/tmp"
    mkdir -p "$fuzz_tmp"
fi
trap 'rm -rf "$fuzz_tmp"' EXIT
UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$root/Tests/Fuzz/ubsan-suppressions.txt" \
    ASAN_OPTIONS="detect_leaks=0" TMPDIR="$fuzz_tmp" "$build_dir/Tests/Fuzz/QuorvinFuzzSeeds" "$generated"

# The test data's bundles, older projects, the documents inside the bundles and its short audio files.
test_data="${QUORVIN_TEST_DATA:-$root/build/test-data}"
if [ -d "$test_data" ]; then
    for target in "${all_targets[@]}"; do mkdir -p "$from_test_data/$target"; done
    count=0
    while IFS= read -r -d '' file; do
        count=$((count + 1))
        case "$file" in
            *.quorvin)
                cp "$file" "$from_test_data/ProjectBundle/$count.quorvin"
                unzip -p "$file" metadata.json > "$from_test_data/ProjectMetadata/$count.json" 2>/dev/null || true
                unzip -p "$file" settings.json > "$from_test_data/ProjectSettings/$count.json" 2>/dev/null || true
                unzip -p "$file" data.json > "$from_test_data/ProjectSides/$count.json" 2>/dev/null || true
                unzip -p "$file" config.json > "$from_test_data/LegacyProject/$count.json" 2>/dev/null || true ;;
            */config.json) cp "$file" "$from_test_data/LegacyProject/$count.json" ;;
            *.preset) cp "$file" "$from_test_data/Preset/$count.preset" ;;
            *) cp "$file" "$from_test_data/AudioImport/$count.${file##*.}" ;;
        esac
    done < <(find "$test_data" -type f \( -name '*.quorvin' -o -name config.json -o -name '*.preset' \
                 -o \( \( -iname '*.wav' -o -iname '*.aif*' -o -iname '*.flac' -o -iname '*.ogg' -o -iname '*.mp3' \) \
                       -size -1024k \) \) -print0)
    find "$from_test_data" -type f -empty -delete
fi

# Whole seconds since the machine started: a step of the wall clock moves no deadline.
monotonic_seconds() {
    local uptime
    read -r uptime _ </proc/uptime
    echo "${uptime%.*}"
}

# One in-process fuzzer per worker, all on the target's corpus folder (each takes in what the others add). A fuzzer
# ends at its first crash, whose input it keeps, and is started again until the time is up: libFuzzer's fork mode
# would go on by itself, but it starts a new process every few seconds, which costs these targets more than the
# fuzzing does.
fuzz_worker() {
    local target="$1" worker="$2" until="$3" corpus="$4" artifacts="$5"
    shift 5
    local run=0 left
    while left=$((until - $(monotonic_seconds))) && [ "$left" -gt 0 ]; do
        run=$((run + 1))
        TMPDIR="$fuzz_tmp" ASAN_OPTIONS="detect_leaks=1" \
            UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$root/Tests/Fuzz/ubsan-suppressions.txt" \
            "$build_dir/Tests/Fuzz/Fuzz$target" -max_total_time="$left" -max_len=16384 -timeout=10 \
            -rss_limit_mb=2048 -malloc_limit_mb=2048 -reload=10 -print_final_stats=1 \
            ${dictionary_flags[@]+"${dictionary_flags[@]}"} -artifact_prefix="$artifacts/" "$corpus" "$@" > "$work/$target.$worker.$run.log" 2>&1 || true
    done
}

# The executions of one fuzzer run: its final count, or the last count it printed when it crashed.
executions_in() {
    local count
    count=$(grep -oE 'stat::number_of_executed_units: [0-9]+' "$1" | grep -oE '[0-9]+$' | tail -1)
    [ -n "$count" ] || count=$(grep -oE '^#[0-9]+' "$1" | tail -1 | tr -d '#')
    echo "${count:-0}"
}

total_executions=0
total_crashes=0
for target in "${targets[@]}"; do
    corpus="$work/corpus/$target"
    artifacts="$work/artifacts/$target"
    mkdir -p "$corpus" "$artifacts"
    rm -f "$work/$target".*.log
    before=$(find "$artifacts" -type f | wc -l)
    seeds=()
    for folder in "$root/Tests/Fuzz/Seeds/$target" "$generated/$target" "$from_test_data/$target"; do
        [ -d "$folder" ] && seeds+=("$folder")
    done
    dictionary_flags=()
    if printf '%s\n' "${json_targets[@]}" | grep -qx "$target"; then
        dictionary_flags=(-dict="$json_dictionary")
    fi
    echo "== $target: $seconds s on $workers processes (logs: $work/$target.<worker>.<run>.log)"
    touch "$work/$target.start"
    until=$(( $(monotonic_seconds) + seconds ))
    for worker in $(seq 1 "$workers"); do
        fuzz_worker "$target" "$worker" "$until" "$corpus" "$artifacts" "${seeds[@]}" &
    done
    wait
    # Only the inputs that add coverage stay in the corpus.
    minimised="$corpus.minimised"
    rm -rf "$minimised" && mkdir -p "$minimised"
    if TMPDIR="$fuzz_tmp" ASAN_OPTIONS="detect_leaks=0" \
        UBSAN_OPTIONS="halt_on_error=1:suppressions=$root/Tests/Fuzz/ubsan-suppressions.txt" \
        "$build_dir/Tests/Fuzz/Fuzz$target" -merge=1 -max_len=16384 -timeout=10 -rss_limit_mb=2048 \
        -malloc_limit_mb=2048 "$minimised" "$corpus" > "$work/$target-minimise.log" 2>&1 \
        && [ -n "$(ls -A "$minimised")" ]; then
        rm -rf "$corpus" && mv "$minimised" "$corpus"
    fi
    rm -rf "$minimised"
    executions=0
    for log in "$work/$target".*.log; do
        [ -f "$log" ] && executions=$((executions + $(executions_in "$log")))
    done
    corpus_size=$(find "$corpus" -type f | wc -l)
    crashes=$(( $(find "$artifacts" -type f | wc -l) - before ))
    echo "$target: $executions executions, corpus $corpus_size inputs, $crashes crashes"
    find "$artifacts" -type f -newer "$work/$target.start" | sed 's/^/    /' | head -20
    total_executions=$((total_executions + executions))
    total_crashes=$((total_crashes + crashes))
done

echo "fuzz: ${#targets[@]} targets, $total_executions executions, $total_crashes crashes"
[ "$total_crashes" -eq 0 ]
