#!/usr/bin/env bash
# Runs the built application headless with QUORVIN_RUN_TESTS set, in folders of its own (home, configuration,
# runtime and temporary folders), with the null audio device and no update check, and checks its exit code.
# On a failure the tail of its log follows.
#   run-automated-tests.sh <quorvin> <tests> <expected exit code> <test data folder | "empty" | "unset"> [no-windows]
# "empty" gives an empty test data folder, "unset" none at all. With "no-windows" every window of the
# application except its main window and its first-start What's New page fails the run: nobody is there to
# answer a box or a chooser.
set -uo pipefail

quorvin="$1"
tests="$2"
expected="$3"
test_data="$4"
watch_windows="${5:-}"

if [ -z "${DISPLAY:-}" ]; then
    echo "needs a display (test.sh starts Xvfb)"
    exit 77
fi

root="$(mktemp -d "${TMPDIR:-/tmp}/quorvin-automated-XXXXXX")"
trap 'rm -rf "$root"' EXIT
mkdir -p "$root/home/.config" "$root/home/.local/share" "$root/home/.cache" "$root/runtime" "$root/tmp" \
    "$root/empty-test-data"
chmod 700 "$root/runtime"

# Everything else of the caller's environment stays (the display's authority, the locale).
environment=(
    "HOME=$root/home" "XDG_CONFIG_HOME=$root/home/.config"
    "XDG_DATA_HOME=$root/home/.local/share" "XDG_CACHE_HOME=$root/home/.cache" "XDG_RUNTIME_DIR=$root/runtime"
    "TMPDIR=$root/tmp" "TEMP=$root/tmp" "TMP=$root/tmp" "QUORVIN_AUDIO_DEVICE=null" "QUORVIN_UPDATE_URL="
    "QUORVIN_RUN_TESTS=$tests")
case "$test_data" in
    unset) ;;
    empty) environment+=("QUORVIN_TEST_DATA=$root/empty-test-data") ;;
    *) environment+=("QUORVIN_TEST_DATA=$test_data") ;;
esac

env -u QUORVIN_TEST_DATA -u QUORVIN_CRASH_UPLOAD_URL "${environment[@]}" timeout --signal=TERM --kill-after=10 150 "$quorvin" >"$root/output.txt" 2>&1 &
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

if [ "$status" = "$expected" ]; then
    echo "QUORVIN_RUN_TESTS=$tests ended with $status"
    exit 0
fi

if [ "$status" = "window" ]; then
    echo "QUORVIN_RUN_TESTS=$tests showed the window \"$unexpected_window\""
elif [ "$status" = "after-run" ]; then
    :
else
    echo "QUORVIN_RUN_TESTS=$tests ended with $status, expected $expected"
fi
echo "--- output"
tail -n 40 "$root/output.txt"
for log in "$root"/home/.config/Quorvin/log/*.log; do
    [ -e "$log" ] || continue
    echo "--- $log"
    tail -n 80 "$log"
done
exit 1
