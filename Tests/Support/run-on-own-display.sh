#!/usr/bin/env bash
# Runs a command on a virtual display of its own and stops the display when the command ends; answers the
# command's exit status. Tests that send keys and clicks, or whose windows take the keyboard focus, need no turn
# on a shared display this way and can run beside each other.
#   run-on-own-display.sh <command> [argument...]
set -uo pipefail

command -v Xvfb >/dev/null || { echo "needs Xvfb (scripts/install-deps.sh installs it)"; exit 1; }

# Xvfb picks a free display number and writes it to the pipe once it accepts clients. It never resets: a
# server resets whenever its last client leaves, and a client that connects meanwhile (the next tool or
# Quorvin of a test) is turned away.
exec {display_pipe}<> <(:)
Xvfb -displayfd "$display_pipe" -noreset -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
stop_display() {
    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
}
trap stop_display EXIT
trap 'exit 143' TERM
trap 'exit 130' INT
# A run ended by SIGKILL (a test's time-out) runs no trap: the display then follows this shell within a second.
wrapper_pid=$$
(
    while kill -0 "$wrapper_pid" 2>/dev/null; do sleep 1; done
    kill "$xvfb_pid" 2>/dev/null
) </dev/null >/dev/null 2>&1 &
watcher_pid=$!
read -r -t 30 -u "$display_pipe" display_number || { echo "Xvfb did not start"; exit 1; }
exec {display_pipe}<&-

DISPLAY=":$display_number" "$@"
status=$?
kill "$watcher_pid" 2>/dev/null
exit "$status"
