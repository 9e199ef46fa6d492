# Sourced by the scripts that start virtual displays.
#   start_xvfb: starts Xvfb on a free display number and waits until it accepts clients; sets xvfb_pid and
#   display_number. Answers 1, with the server stopped, when none came up within 30 s.
# The caller stops the server when it is done. A shell ended by SIGKILL (a test's time-out) runs no trap: the
# server then follows the shell that started it within a second.
# The server never resets: a server resets whenever its last client leaves, and a client that connects meanwhile
# (the next tool or Quorvin of a test) is turned away.
start_xvfb() {
    local number_pipe owner_pid="$BASHPID"
    exec {number_pipe}<> <(:)
    Xvfb -displayfd "$number_pipe" -noreset -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    (
        while kill -0 "$owner_pid" 2>/dev/null; do sleep 1; done
        kill "$xvfb_pid" 2>/dev/null
    ) </dev/null >/dev/null 2>&1 &
    # timeout's relative timer runs on the monotonic clock. bash's "read -t" measures its limit on the wall
    # clock: a step of the system time (a virtual machine's clock set right after a pause) ends it at once,
    # while the server starts as usual.
    display_number="$(timeout 30 head -n 1 <&"$number_pipe")"
    exec {number_pipe}<&-
    [[ "$display_number" =~ ^[0-9]+$ ]] && return 0
    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
    return 1
}
