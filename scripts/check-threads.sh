#!/usr/bin/env bash
# Builds the lock, its stress tester and the threading tests (crash tests left out: a crash report is
# knowingly not async-signal-safe) under ThreadSanitizer in a build folder of
# their own (build-tsan, or $QUORVIN_TSAN_BUILD_DIR) and runs them. Not part of the CI run: it builds
# the components a second time. Exits non-zero when a test fails or ThreadSanitizer reports anything.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${QUORVIN_TSAN_BUILD_DIR:-$root/build-tsan}"
jobs="${QUORVIN_TSAN_JOBS:-$(nproc)}"

if [ ! -f "$build_dir/build.ninja" ]; then
    cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVIN_DEBUG_INFO=ON \
        -DCMAKE_C_FLAGS="-fsanitize=thread" -DCMAKE_CXX_FLAGS="-fsanitize=thread" \
        -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=thread"
fi
cmake --build "$build_dir" -j "$jobs" --target LibrariesTests InfrastructureTests ComponentsTests

. "$root/scripts/virtual-display.sh"

report_dir="$build_dir/tsan-reports"
rm -rf "$report_dir"
mkdir -p "$report_dir"
# One report file per process; halt_on_error=0 lets a run list every race it meets.
export TSAN_OPTIONS="halt_on_error=0 second_deadlock_stack=1 history_size=4 log_path=$report_dir/tsan"

status=0
run() {
    local binary="$1" filter="$2"
    echo "== $binary --gtest_filter=$filter"
    "$build_dir/$binary" --gtest_filter="$filter" --gtest_shuffle || status=1
}

run Tests/Libraries/LibrariesTests '*Mutex*:*Event*:*Lock*:PollingWaitLoop*:*Thread*'
# Left out as well, being races by design: the test that deletes the message loop once the posting thread
# sleeps (seen through /proc, which ThreadSanitizer cannot follow), and the stress test that exempts the
# tester from the lock to make it find real overlaps.
run Tests/Source/Infrastructure/InfrastructureTests '*Thread*:*Job*:*Message*:*Messaging*:*Event*:*ProgressConsumer*:SynchronizationId*:-*Crash*:*MessageLoopIsDeletedBeforeTheTaskRan*'
run Tests/Source/Components/ComponentsTests '*ProjectDataLock*:*ProjectDataAccess*:*StressTester*:DataConsistencyChecker*:*AudioController*:-*EveryBreachIsCountedOnce*'

reports=$(cat "$report_dir"/tsan.* 2>/dev/null | grep -c '^WARNING: ThreadSanitizer' || true)
echo "ThreadSanitizer reports: $reports (in $report_dir)"
if [ "$reports" -ne 0 ]; then
    grep -h -A3 '^WARNING: ThreadSanitizer' "$report_dir"/tsan.* | head -100
    status=1
fi
exit $status
