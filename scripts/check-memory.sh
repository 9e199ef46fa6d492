#!/usr/bin/env bash
# Builds the component tests under AddressSanitizer and UndefinedBehaviorSanitizer in a build folder of
# their own (build-asan, or $QUORVIN_ASAN_BUILD_DIR) and runs the playback tests, whose rendering reads
# track and preview buffers while other threads change the project. Not part of the CI run: it builds the
# components a second time. Exits non-zero when a test fails or a sanitizer reports anything.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${QUORVIN_ASAN_BUILD_DIR:-$root/build-asan}"
jobs="${QUORVIN_ASAN_JOBS:-$(nproc)}"
flags="-fsanitize=address,undefined -fno-omit-frame-pointer"

if [ ! -f "$build_dir/build.ninja" ]; then
    cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVIN_DEBUG_INFO=ON \
        -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
        -DCMAKE_EXE_LINKER_FLAGS="$flags" -DCMAKE_SHARED_LINKER_FLAGS="$flags"
fi
cmake --build "$build_dir" -j "$jobs" --target ComponentsTests

. "$root/scripts/virtual-display.sh"

report_dir="$build_dir/asan-reports"
rm -rf "$report_dir"
mkdir -p "$report_dir"
# Leaks of process-wide singletons are not what this run looks for.
export ASAN_OPTIONS="detect_leaks=0 log_path=$report_dir/asan"
export UBSAN_OPTIONS="print_stacktrace=1 log_path=$report_dir/ubsan"

status=0
run() {
    local binary="$1" filter="$2"
    echo "== $binary --gtest_filter=$filter"
    "$build_dir/$binary" --gtest_filter="$filter" --gtest_shuffle || status=1
}

run Tests/Source/Components/ComponentsTests '*AudioController*:*AudioThreadHandover*:*VUMeter*'

reports=$(cat "$report_dir"/* 2>/dev/null | grep -c -E '^(==[0-9]+==ERROR: |.*runtime error: )' || true)
echo "Sanitizer reports: $reports (in $report_dir)"
if [ "$reports" -ne 0 ]; then
    grep -h -A5 -E '^(==[0-9]+==ERROR: |.*runtime error: )' "$report_dir"/* | head -100
    status=1
fi
exit $status
