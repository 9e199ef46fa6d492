#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test. Exits with the tests' result.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build_dir="${QUORVIN_BUILD_DIR:-$root/build}"

"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"

xvfb_pid=""
cleanup() {
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null || true
    fi
}
trap cleanup EXIT

# Tests that open windows or use OpenGL need a display; without one, a virtual one is started.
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

jobs="$(nproc)"
ctest --test-dir "$build_dir" --output-on-failure --no-tests=error -j "$jobs"
