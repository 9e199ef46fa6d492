#!/usr/bin/env bash
# The virtual displays of the tests start while the wall clock steps (the preloaded library moves it a minute
# forward at every reading), pass on their command's exit status, and stop with the shell that started them,
# also when that shell is killed.
#   virtual-display-test.sh <wall clock step library>
set -uo pipefail

step_library="$1"
support="$(dirname "$(realpath "${BASH_SOURCE[0]}")")"
scripts="$support/../../scripts"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
    echo "FAILED: $*"
    failures=$((failures + 1))
}

geometry_of() {
    DISPLAY="$1" xdotool getdisplaygeometry 2>/dev/null
}

# Up to 10 s for the display's server to end.
display_ends() {
    for _ in $(seq 1 100); do
        geometry_of "$1" >/dev/null || return 0
        sleep 0.1
    done
    return 1
}

# The output of a run that printed its DISPLAY, then the display's geometry: the run saw the display, and the
# display ended after the run.
check_run() {
    local what="$1" status="$2" output="$3" display
    display=$(head -n 1 <<<"$output")
    if [ "$status" -ne 0 ] || [ "$(tail -n 1 <<<"$output")" != "1920 1080" ]; then
        fail "$what under a stepping wall clock ended with $status: $output"
    elif ! display_ends "$display"; then
        fail "the display $display outlived $what"
    fi
}

# Without the clock steps in effect, the runs below would show nothing.
steps=$(LD_PRELOAD="$step_library" bash -c 'first=$EPOCHSECONDS; echo $((EPOCHSECONDS - first))')
[ "$steps" -ge 60 ] || fail "the preloaded library does not step the wall clock (two readings $steps s apart)"

# The command sees a display of its own, and the display ends with it.
output=$(LD_PRELOAD="$step_library" "$support/run-on-own-display.sh" \
    env -u LD_PRELOAD sh -c 'echo "$DISPLAY"; xdotool getdisplaygeometry' 2>&1)
check_run run-on-own-display.sh $? "$output"

"$support/run-on-own-display.sh" sh -c 'exit 7'
status=$?
[ "$status" -eq 7 ] || fail "run-on-own-display.sh answered $status for a command that ended with 7"

# A wrapper killed by SIGKILL (a test's time-out) runs no trap: its display follows it all the same.
"$support/run-on-own-display.sh" sh -c "echo \"\$DISPLAY \$\$\" >'$work/killed'; exec sleep 60" &
wrapper=$!
for _ in $(seq 1 300); do
    [ -s "$work/killed" ] && break
    sleep 0.1
done
if read -r display command_pid <"$work/killed"; then
    kill -KILL "$wrapper"
    wait "$wrapper" 2>/dev/null
    display_ends "$display" || fail "the display $display outlived a killed run-on-own-display.sh"
    kill "$command_pid" 2>/dev/null
else
    fail "run-on-own-display.sh did not start its command"
    kill -KILL "$wrapper"
fi

# The shared display of test.sh starts the same way and ends with the script that sourced it.
output=$(env -u DISPLAY LD_PRELOAD="$step_library" bash -c \
    ". '$scripts/virtual-display.sh' && echo \"\$DISPLAY\" && env -u LD_PRELOAD xdotool getdisplaygeometry" 2>&1)
check_run "the script that sourced virtual-display.sh" $? "$output"

[ "$failures" -eq 0 ] && echo "passed"
exit "$((failures > 0))"
