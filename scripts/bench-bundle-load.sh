#!/usr/bin/env bash
# Loading a bundle of a project with one 20-minute 48 kHz side (unpacking into a new working folder, then
# reading the project files and the track's audio into memory) against `unzip` of the same bundle. Medians of
# several runs; the last line is the summary.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="${QUORVIN_BUILD_DIR:-$root/build}"
runs="${QUORVIN_BENCH_RUNS:-5}"

cmake --build "$build" -j"${QUORVIN_BUILD_JOBS:-3}" --target BundleBenchmarks >/dev/null
benchmark="$(find "$build" -name BundleBenchmarks -type f -perm -u+x | head -1)"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime" TMPDIR="$work/tmp"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR" "$TMPDIR"
chmod 700 "$XDG_RUNTIME_DIR"

audio="$work/twenty-minutes.wav"
bundle="$work/Album.quorvin"
sox -R -n -r 48000 -b 24 -c 2 "$audio" synth 1200 pinknoise vol 0.5

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
seconds_since() { echo "$(date +%s.%N) - $1" | bc -l; }

ours=()
peak=0
for _ in $(seq "$runs"); do
    QUORVIN_BUNDLE_AUDIO="$audio" QUORVIN_BUNDLE_FILE="$bundle" /usr/bin/time -f "%M" -o "$work/memory" \
        "$benchmark" --benchmark_filter='^loadBundle/' --benchmark_min_time=0 --benchmark_out="$work/ours.csv" \
        --benchmark_out_format=csv >/dev/null 2>&1
    ours+=("$(awk -F, '/^"loadBundle/ { print $3 }' "$work/ours.csv")")
    kilobytes="$(cat "$work/memory")"
    (( kilobytes > peak )) && peak="$kilobytes"
done

reference=()
for _ in $(seq "$runs"); do
    rm -rf "$work/unpacked"
    start="$(date +%s.%N)"
    unzip -q "$bundle" -d "$work/unpacked"
    reference+=("$(seconds_since "$start")")
done

ours_median="$(printf '%s\n' "${ours[@]}" | median)"
reference_median="$(printf '%s\n' "${reference[@]}" | median)"
ratio="$(echo "$ours_median / $reference_median" | bc -l)"
printf 'bundle-load: ours %.3f s, reference %.3f s, ratio %.2f, peak memory %d MB\n' \
    "$ours_median" "$reference_median" "$ratio" "$((peak / 1024))"
