#!/usr/bin/env bash
# Builds Quorvin and every test binary under AddressSanitizer and UndefinedBehaviorSanitizer in a build folder
# of their own (build-asan, or $QUORVIN_ASAN_BUILD_DIR), then runs each test binary once, whole and shuffled,
# and the application's headless automated runs. Not part of the CI run: it builds everything a second time.
# Each run gets a virtual display of its own, so that runs that drive the keyboard can go side by side
# ($QUORVIN_ASAN_TEST_JOBS at a time, 2 unless set). Exits non-zero when a run fails or a sanitizer reports
# anything; the last line gives the figures.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${QUORVIN_ASAN_BUILD_DIR:-$root/build-asan}"
jobs="${QUORVIN_ASAN_JOBS:-$(nproc)}"
test_jobs="${QUORVIN_ASAN_TEST_JOBS:-2}"
flags="-fsanitize=address,undefined -fno-omit-frame-pointer"

# The crash-handling tests crash on purpose (null stores, integer division by zero, allocating until memory
# runs out): the sanitizers would report those.
declare -A test_filters=(
    [InfrastructureTests]='-EveryCrashKind/CrashKindTest.*:CrashHandlingTest.*'
)

if [ ! -f "$build_dir/build.ninja" ]; then
    cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVIN_DEBUG_INFO=ON \
        -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
        -DCMAKE_EXE_LINKER_FLAGS="$flags" -DCMAKE_SHARED_LINKER_FLAGS="$flags"
fi

# The CTest entries this run takes, disabled ones left out: the test binaries from their whole-binary
# entries ("<target>.Shuffled", or its first shard "<target>.Shuffled.0", run without the shard variables), run
# once instead of repeatedly, and the automated runs as CTest has them.
# With "targets", one line per test binary's target; otherwise one line per run, fields separated by the
# unit separator (a field may be empty): name, working folder, environment (space-separated NAME=value),
# then the command and its arguments. CTest gives no command for a binary not built yet, so the runs are
# listed only after the build.
list_tests() {
    ctest --test-dir "$build_dir" --show-only=json-v1 | /usr/bin/python3 -c '
import json, re, sys
targets_only = sys.argv[1] == "targets"
# The shuffled runs of a long binary are split into shards (".Shuffled.0", ".Shuffled.1" …): its first shard stands
# for the whole binary, run without the shard variables.
whole_binary = re.compile(r"^(.*)\.Shuffled(\.0)?$")
shard_variable = re.compile(r"^GTEST_(TOTAL_SHARDS|SHARD_INDEX|SHARD_STATUS_FILE)=")
for test in json.load(sys.stdin)["tests"]:
    name = test["name"]
    properties = {entry["name"]: entry["value"] for entry in test.get("properties", [])}
    if properties.get("DISABLED"):
        continue
    binary = whole_binary.match(name)
    is_binary = binary is not None
    if is_binary:
        name = binary.group(1)
    elif not name.startswith("AutomatedRun."):
        continue
    if targets_only:
        if is_binary:
            print(name)
        continue
    if "command" not in test:
        sys.exit("no command for " + name + ": its binary was not built")
    # The entry of a binary may start with the wrapper that gives it a display of its own; only its repeats go.
    command = [arg for arg in test["command"] if not arg.startswith("--gtest_repeat")] if is_binary else test["command"]
    environment = [variable for variable in properties.get("ENVIRONMENT", []) if not shard_variable.match(variable)]
    print("\x1f".join([name, properties.get("WORKING_DIRECTORY", "."), " ".join(environment)] + command))
' "$1"
}

# Command substitutions, so that a failed listing ends the script instead of leaving nothing to run.
target_list="$(list_tests targets)"
mapfile -t targets <<<"$target_list"
targets+=(Quorvin QuorvinTestProjectWriter)
cmake --build "$build_dir" -j "$jobs" --target "${targets[@]}"
run_list="$(list_tests runs)"
mapfile -t runs <<<"$run_list"

report_dir="$build_dir/asan-reports"
output_dir="$build_dir/asan-output"
rm -rf "$report_dir" "$output_dir"
mkdir -p "$report_dir" "$output_dir"
# Leaks of process-wide singletons are not what this run looks for. The crash handler's signals are left to
# it, and so are the alternate signal stacks it runs on (AddressSanitizer would give every thread a smaller one
# first, which the crash handler then keeps). alloc_dealloc_mismatch=0: AddressSanitizer takes the temporary buffer of this standard library's
# std::stable_sort for one allocated with operator new and released with free, a known false report.
export ASAN_OPTIONS="detect_leaks=0 alloc_dealloc_mismatch=0 handle_segv=0 handle_sigbus=0 handle_sigfpe=0 handle_sigill=0 handle_abort=0 use_sigaltstack=0 log_path=$report_dir/asan"
# The automated runs' time limits are set for the optimised build; under the sanitizers the application runs about
# three times slower (a page view's start alone takes tens of seconds).
export QUORVIN_AUTOMATED_RUN_TIME_FACTOR=3
# The suppressions name single checks in third-party code, each with its reason.
export UBSAN_OPTIONS="print_stacktrace=1 suppressions=$root/scripts/check-memory-ubsan.supp log_path=$report_dir/ubsan"

# Runs the command under a virtual display of its own; answers the command's exit status.
. "$root/scripts/xvfb.sh"
run_on_own_display() {
    local status=0
    start_xvfb || { echo "Xvfb did not start"; return 1; }
    DISPLAY=":$display_number" "$@" || status=$?
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    return "$status"
}

# Runs one line of list_runs; the outcome goes to its output file's last line.
run_one() {
    local name folder environment command=() filter status=0
    IFS=$'\x1f' read -r -a fields <<<"$1"
    name="${fields[0]}" folder="${fields[1]}" environment="${fields[2]}" command=("${fields[@]:3}")
    filter="${test_filters[$name]:-}"
    [ -z "$filter" ] || command+=("--gtest_filter=$filter")
    local output="$output_dir/$name.txt"
    read -r -a variables <<<"$environment"
    (cd "$folder" && run_on_own_display env ${variables[@]+"${variables[@]}"} "${command[@]}") >"$output" 2>&1 || status=$?
    # A run without what it needs (a display, test data) ends with 77 and counts as skipped.
    case "$status" in
        0) echo "== $name: passed" ;;
        77) echo "== $name: skipped" ;;
        *) echo "== $name: FAILED with status $status (output in $output)" ;;
    esac | tee -a "$output"
    [ "$status" -eq 0 ] || [ "$status" -eq 77 ]
}

status=0
failed=0
# The test data the automated tests read, made once per build folder.
if ! QUORVIN_PROJECT_WRITER="$build_dir/Tests/TestData/QuorvinTestProjectWriter" \
    "$root/scripts/make-test-data" "$build_dir/test-data" >"$output_dir/TestData.txt" 2>&1; then
    echo "== TestData: FAILED (output in $output_dir/TestData.txt)"
    failed=1
fi
# And the longer files of the runs over every data set.
if ! QUORVIN_PROJECT_WRITER="$build_dir/Tests/TestData/QuorvinTestProjectWriter" \
    "$root/scripts/make-test-data" "$build_dir/test-data-ci" --ci >"$output_dir/CITestData.txt" 2>&1; then
    echo "== CITestData: FAILED (output in $output_dir/CITestData.txt)"
    failed=1
fi
running=0
for run in "${runs[@]}"; do
    if [ "$running" -ge "$test_jobs" ]; then
        wait -n || failed=$((failed + 1))
        running=$((running - 1))
    fi
    run_one "$run" &
    running=$((running + 1))
done
while [ "$running" -gt 0 ]; do
    wait -n || failed=$((failed + 1))
    running=$((running - 1))
done
[ "$failed" -eq 0 ] || status=1

binaries=0
automated_runs=0
tests=0
for run in "${runs[@]}"; do
    IFS=$'\x1f' read -r name _ <<<"$run"
    if [[ "$name" == AutomatedRun.* ]]; then
        automated_runs=$((automated_runs + 1))
        continue
    fi
    binaries=$((binaries + 1))
    # GoogleTest's closing count of one whole run: "[==========] N tests from M test suites ran."
    ran=$(sed -n 's/^\[==========\] \([0-9]*\) tests\? from .* ran\..*/\1/p' "$output_dir/$name.txt" | tail -n 1)
    tests=$((tests + ${ran:-0}))
done

report_pattern='^(==[0-9]+==ERROR: |.*runtime error: )'
# UBSan's reports of the combined run reach the runs' output rather than its log files: both are read.
reports=$(cat "$report_dir"/* "$output_dir"/* 2>/dev/null | grep -c -E "$report_pattern" || true)
if [ "$reports" -ne 0 ]; then
    # An empty report folder leaves its pattern unexpanded, which grep answers with status 2: the figures are
    # printed all the same.
    { grep -H -A8 -E "$report_pattern" "$report_dir"/* "$output_dir"/* 2>/dev/null || true; } | head -200
    status=1
fi
echo "Runs failed: $failed; reports in $report_dir, outputs in $output_dir"
echo "memory: $binaries test binaries with $tests tests, $automated_runs automated runs of the application, $reports sanitizer reports"
exit $status
