#!/usr/bin/env bash
# Start-up of Quorvin against a bare JUCE window application linked with the same JUCE modules (the
# StartupReference target). Each run starts the program under the display and takes the time from the start
# until the main window is visible: for Quorvin until its log holds "UpAndRunning", for the reference until it
# prints it. Quorvin starts normally (not for the first time: a first start runs once before the runs, and
# its time is printed apart). Medians of several runs; the last line is the summary.
# QUORVIN_BUILD_DIR (default build), QUORVIN_BENCH_RUNS (default 7).
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="${QUORVIN_BUILD_DIR:-$root/build}"
runs="${QUORVIN_BENCH_RUNS:-7}"

cmake --build "$build" -j"${QUORVIN_BUILD_JOBS:-3}" --target Quorvin StartupReference >/dev/null
quorvin="$build/bin/Quorvin"
reference="$(find "$build" -name StartupReference -type f -perm -u+x | head -1)"

work="$(mktemp -d)"
xvfb_pid=""
cleanup() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime" TMPDIR="$work/tmp"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR" "$TMPDIR"
chmod 700 "$XDG_RUNTIME_DIR"
export QUORVIN_AUDIO_DEVICE=null QUORVIN_UPDATE_URL=

if [ -z "${DISPLAY:-}" ]; then
    for number in $(seq 140 199); do
        [ -e "/tmp/.X11-unix/X$number" ] && continue
        Xvfb ":$number" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
        xvfb_pid=$!
        export DISPLAY=":$number"
        sleep 1
        break
    done
fi

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
now() { date +%s.%N; }
log_folder="$XDG_CONFIG_HOME/Quorvin/log"

# Starts Quorvin, waits for "UpAndRunning" in the log of this run, prints the seconds taken, ends it with a
# stop request and keeps its largest resident size in $work/memory.
run_quorvin() {
    rm -rf "$log_folder"
    local start pid
    start="$(now)"
    /usr/bin/time -f "%M" -o "$work/memory" "$quorvin" >/dev/null 2>&1 &
    pid=$!
    until grep -qs "UpAndRunning" "$log_folder"/*.log; do
        kill -0 "$pid" 2>/dev/null || { echo "Quorvin ended before it was up" >&2; exit 1; }
        sleep 0.005
    done
    echo "$(now) - $start" | bc -l
    # The stop request reaches the child of time.
    pkill -TERM -P "$pid" 2>/dev/null || true
    wait "$pid" || true
}

run_reference() {
    local start pid
    start="$(now)"
    "$reference" > "$work/reference.out" 2>/dev/null &
    pid=$!
    until grep -qs "UpAndRunning" "$work/reference.out"; do
        kill -0 "$pid" 2>/dev/null || { echo "the reference ended before it was up" >&2; exit 1; }
        sleep 0.005
    done
    echo "$(now) - $start" | bc -l
    kill -TERM "$pid" 2>/dev/null || true
    wait "$pid" || true
}

first_start="$(run_quorvin)"
ours=()
reference_times=()
peak=0
for _ in $(seq "$runs"); do
    ours+=("$(run_quorvin)")
    kilobytes="$(cat "$work/memory" 2>/dev/null || echo 0)"
    (( kilobytes > peak )) && peak="$kilobytes"
    reference_times+=("$(run_reference)")
done

ours_median="$(printf '%s\n' "${ours[@]}" | median)"
reference_median="$(printf '%s\n' "${reference_times[@]}" | median)"
ratio="$(echo "$ours_median / $reference_median" | bc -l)"
printf 'first start: %.3f s\n' "$first_start"
printf 'startup: ours %.3f s, reference %.3f s, ratio %.2f, peak memory %d MB\n' \
    "$ours_median" "$reference_median" "$ratio" "$((peak / 1024))"
