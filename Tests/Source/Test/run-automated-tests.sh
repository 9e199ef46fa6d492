#!/usr/bin/env bash
# Runs the built application headless with QUORVIN_RUN_TESTS set, in folders of its own (home, configuration,
# runtime and temporary folders), with the null audio device and no update check, and checks its exit code.
# On a failure the tail of its log follows.
#   run-automated-tests.sh <quorvin> <tests> <expected exit code> <test data folder | "empty" | "unset"> [no-windows]
#       [corrupt=<file below the test data folder>] [sets=<data sets>] [seconds=<limit>] [own-display]
#       [injected-errors] [allow=<pattern>...] [line=<text>...] [no-line=<text>...]
# "empty" gives an empty test data folder, "unset" none at all. With "no-windows" every window of the
# application except its main window and its first-start What's New page fails the run: nobody is there to
# answer a box or a chooser. With "corrupt=" the run gets a copy of the test data folder in which that file's
# header is overwritten, so that it is no audio file any more. "sets=" gives QUORVIN_TEST_SETS, "seconds=" the
# time the application may take (150 s unless given, times QUORVIN_AUTOMATED_RUN_TIME_FACTOR). With "own-display"
# the run gets a virtual display of its own, so that it needs no turn on the shared one. After the expected exit
# code, check-run-log.sh looks for assertions, errors and progress above a job's maximum in the log:
# "injected-errors" expects those of the error-handling tests, each "allow=" a record (an extended regular
# expression) that a run meant to fail reports. Each "line=" text must be found in the application's log after a run
# that ended as expected, no "no-line=" text may be.
# A failed run's output and log are copied to a folder of their own below QUORVIN_FAILED_RUNS (unset: the
# folder "failed-runs" in the working folder) and the folder is named.
# A script named by QUORVIN_RUN_LOG_CHECK is run on the application's log after the expected exit code; its
# failure fails the run.
set -uo pipefail

quorvin="$1"
tests="$2"
expected="$3"
test_data="$4"
watch_windows=""
corrupt_file=""
test_sets=""
seconds=150
own_display=""
required_lines=()
forbidden_lines=()
fault_check_options=()
for option in "${@:5}"; do
    case "$option" in
        no-windows) watch_windows="no-windows" ;;
        corrupt=*) corrupt_file="${option#corrupt=}" ;;
        sets=*) test_sets="${option#sets=}" ;;
        seconds=*) seconds="${option#seconds=}" ;;
        own-display) own_display=1 ;;
        injected-errors) fault_check_options+=(--injected) ;;
        allow=*) fault_check_options+=(--allow "${option#allow=}") ;;
        line=*) required_lines+=("${option#line=}") ;;
        no-line=*) forbidden_lines+=("${option#no-line=}") ;;
        "") ;;
        *) echo "unknown option $option"; exit 2 ;;
    esac
done
# A build under the sanitizers runs several times slower than the optimised one the limits are set for:
# scripts/check-memory.sh multiplies them by QUORVIN_AUTOMATED_RUN_TIME_FACTOR (a whole number, 1 unless set).
time_factor="${QUORVIN_AUTOMATED_RUN_TIME_FACTOR:-1}"
[[ "$time_factor" =~ ^[1-9][0-9]*$ ]] || { echo "QUORVIN_AUTOMATED_RUN_TIME_FACTOR must be a whole number"; exit 2; }
seconds=$((seconds * time_factor))

if [ -n "$own_display" ]; then
    command -v Xvfb >/dev/null || { echo "needs Xvfb (scripts/install-deps.sh installs it)"; exit 77; }
elif [ -z "${DISPLAY:-}" ]; then
    echo "needs a display (test.sh starts Xvfb)"
    exit 77
fi

# A caller that prepares the folders or looks into them afterwards names an empty root folder in QUORVIN_RUN_ROOT
# and removes it itself.
if [ -n "${QUORVIN_RUN_ROOT:-}" ]; then
    root="$QUORVIN_RUN_ROOT"
else
    root="$(mktemp -d "${TMPDIR:-/tmp}/quorvin-automated-XXXXXX")"
    trap 'rm -rf "$root"' EXIT
fi
mkdir -p "$root/home/.config" "$root/home/.local/share" "$root/home/.cache" "$root/runtime" "$root/tmp" \
    "$root/empty-test-data"
chmod 700 "$root/runtime"

xvfb_pid=""
if [ -n "$own_display" ]; then
    . "$(dirname "${BASH_SOURCE[0]}")/../../../scripts/xvfb.sh"
    start_xvfb || { echo "Xvfb did not start"; exit 1; }
    export DISPLAY=":$display_number"
    trap 'kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; [ -n "${QUORVIN_RUN_ROOT:-}" ] || rm -rf "$root"' EXIT
fi

if [ -n "$corrupt_file" ]; then
    # The other files stay links to the shared test data; the corrupt one is a copy of its own.
    cp -rs "$(realpath "$test_data")" "$root/corrupt-test-data" || exit 1
    target="$root/corrupt-test-data/$corrupt_file"
    rm -f "$target"
    { head -c 64 /dev/zero; tail -c +65 "$test_data/$corrupt_file"; } >"$target" || exit 1
    test_data="$root/corrupt-test-data"
fi

# Everything else of the caller's environment stays (the display's authority, the locale).
environment=(
    "HOME=$root/home" "XDG_CONFIG_HOME=$root/home/.config"
    "XDG_DATA_HOME=$root/home/.local/share" "XDG_CACHE_HOME=$root/home/.cache" "XDG_RUNTIME_DIR=$root/runtime"
    "TMPDIR=$root/tmp" "TEMP=$root/tmp" "TMP=$root/tmp" "QUORVIN_AUDIO_DEVICE=null" "QUORVIN_UPDATE_URL="
    "QUORVIN_RUN_TESTS=$tests" "QUORVIN_TEST_SETS=$test_sets")
case "$test_data" in
    unset) ;;
    empty) environment+=("QUORVIN_TEST_DATA=$root/empty-test-data") ;;
    *) environment+=("QUORVIN_TEST_DATA=$test_data") ;;
esac

env -u QUORVIN_TEST_DATA -u QUORVIN_CRASH_UPLOAD_URL -u QUORVIN_RUN_ROOT -u QUORVIN_FAILED_RUNS "${environment[@]}" timeout --signal=TERM --kill-after=10 "$seconds" "$quorvin" >"$root/output.txt" 2>&1 &
pid=$!

unexpected_window=""
if [ "$watch_windows" = "no-windows" ]; then
    while kill -0 "$pid" 2>/dev/null; do
        # timeout runs the application as its child.
        for process in $(pgrep -P "$pid"); do
            for window in $(xdotool search --all --onlyvisible --pid "$process" --name '.' 2>/dev/null); do
                name="$(xdotool getwindowname "$window" 2>/dev/null)"
                case "$name" in
                    # The main window, and the What's New page of every first start.
                    Quorvin | "Quorvin "* | "What's New") ;;
                    *) unexpected_window="$name" ;;
                esac
            done
        done
        [ -n "$unexpected_window" ] && break
        sleep 0.1
    done
fi

if [ -n "$unexpected_window" ]; then
    kill "$pid" 2>/dev/null
    wait "$pid"
    status="window"
else
    wait "$pid"
    status=$?
fi

log_check_output=""
if [ "$status" = "$expected" ]; then
    if ! log_check_output="$("$(dirname "${BASH_SOURCE[0]}")/check-run-log.sh" "${fault_check_options[@]}" \
        "$root"/home/.config/Quorvin/log/*.log 2>&1)"; then
        status="log"
    fi
fi
if [ "$status" = "$expected" ] && [ -n "${QUORVIN_RUN_LOG_CHECK:-}" ]; then
    if ! log_check_output="$("$QUORVIN_RUN_LOG_CHECK" "$root"/home/.config/Quorvin/log/*.log 2>&1)"; then
        status="log"
    fi
fi

# A group may check what its run left behind: an executable after-run-<group> beside this script, called with
# the run's folder.
after_run="$(dirname "${BASH_SOURCE[0]}")/after-run-$tests"
if [ "$status" = "$expected" ] && [ -x "$after_run" ]; then
    if ! after_run_output="$("$after_run" "$root" 2>&1)"; then
        echo "QUORVIN_RUN_TESTS=$tests ended with $status, but $(basename "$after_run") found:"
        echo "$after_run_output"
        status="after-run"
    fi
fi

log_problem=""
if [ "$status" = "$expected" ]; then
    logs=("$root"/home/.config/Quorvin/log/*.log)
    for text in "${required_lines[@]}"; do
        grep -qF -- "$text" "${logs[@]}" 2>/dev/null || log_problem="the log lacks \"$text\""
    done
    for text in "${forbidden_lines[@]}"; do
        grep -qF -- "$text" "${logs[@]}" 2>/dev/null && log_problem="the log holds \"$text\""
    done
    if [ -z "$log_problem" ]; then
        echo "QUORVIN_RUN_TESTS=$tests ended with $status"
        exit 0
    fi
fi

if [ "$status" = "log" ]; then
    echo "QUORVIN_RUN_TESTS=$tests ended with $expected, but its log check failed:"
    echo "$log_check_output"
elif [ "$status" = "after-run" ]; then
    :
elif [ -n "$log_problem" ]; then
    echo "QUORVIN_RUN_TESTS=$tests ended with $status, but $log_problem"
elif [ "$status" = "window" ]; then
    echo "QUORVIN_RUN_TESTS=$tests showed the window \"$unexpected_window\""
else
    echo "QUORVIN_RUN_TESTS=$tests ended with $status, expected $expected"
fi
echo "--- output"
tail -n 40 "$root/output.txt"
for log in "$root"/home/.config/Quorvin/log/*.log; do
    [ -e "$log" ] || continue
    # The first records of errors name what failed, a failed check its description; the tail shows the end.
    echo "--- errors in $log"
    grep -A 8 -m 3 "Error occurred" "$log"
    echo "--- $log"
    tail -n 80 "$log"
done
# The whole run is kept for tracing, its folders are removed: in QUORVIN_FAILED_RUNS, else beside the test's
# output (the working folder).
kept="${QUORVIN_FAILED_RUNS:-$PWD/failed-runs}/$tests${test_sets:+-sets-${test_sets//,/_}}-$(date -u +%Y%m%dT%H%M%S)-$$"
if mkdir -p "$kept" && cp "$root/output.txt" "$kept/" 2>/dev/null; then
    cp -r "$root/home/.config/Quorvin/log" "$kept/" 2>/dev/null
    echo "--- the run's output and log are kept in $kept"
fi
exit 1
