# Sourced by the scripts that run tests: tests that open windows, use OpenGL or run a message loop need a
# display; without one, a virtual one is started here and stopped when the sourcing script exits.
xvfb_pid=""
stop_virtual_display() {
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null || true
    fi
}
trap stop_virtual_display EXIT
if [ -z "${DISPLAY:-}" ]; then
    display_number=99
    while [ -e "/tmp/.X${display_number}-lock" ]; do
        display_number=$((display_number + 1))
    done
    Xvfb ":${display_number}" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    export DISPLAY=":${display_number}"
    for _ in $(seq 1 50); do
        [ -e "/tmp/.X11-unix/X${display_number}" ] && break
        sleep 0.1
    done
fi
