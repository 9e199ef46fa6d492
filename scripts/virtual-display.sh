# Sourced by the scripts that run tests: tests that open windows, use OpenGL or run a message loop need a
# display; without one, a virtual one is started here and stopped when the sourcing script exits.
. "$(dirname "${BASH_SOURCE[0]}")/xvfb.sh"
xvfb_pid=""
stop_virtual_display() {
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null || true
    fi
}
trap stop_virtual_display EXIT
if [ -z "${DISPLAY:-}" ]; then
    start_xvfb || { echo "Xvfb did not start"; exit 1; }
    export DISPLAY=":${display_number}"
fi
