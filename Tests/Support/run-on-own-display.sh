#!/usr/bin/env bash
# Runs a command on a virtual display of its own and stops the display when the command ends; answers the
# command's exit status. Tests that send keys and clicks, or whose windows take the keyboard focus, need no turn
# on a shared display this way and can run beside each other.
#   run-on-own-display.sh <command> [argument...]
set -uo pipefail

command -v Xvfb >/dev/null || { echo "needs Xvfb (scripts/install-deps.sh installs it)"; exit 1; }

. "$(dirname "$(realpath "${BASH_SOURCE[0]}")")/../../scripts/xvfb.sh"
start_xvfb || { echo "Xvfb did not start"; exit 1; }
stop_display() {
    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
}
trap stop_display EXIT
trap 'exit 143' TERM
trap 'exit 130' INT

DISPLAY=":$display_number" "$@"
