#!/usr/bin/env bash
# Importing a 20-minute FLAC file as a track (checks, copy into the working folder, decoding into memory)
# against decoding the same file with `flac -d`. Medians of several runs; the last line is the summary.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="${QUORVIN_BUILD_DIR:-$root/build}"
runs="${QUORVIN_BENCH_RUNS:-5}"

cmake --build "$build" -j"${QUORVIN_BUILD_JOBS:-3}" --target ImportBenchmarks >/dev/null
benchmark="$(find "$build" -name ImportBenchmarks -type f -perm -u+x | head -1)"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime" TMPDIR="$work/tmp"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR" "$TMPDIR"
chmod 700 "$XDG_RUNTIME_DIR"

input="$work/twenty-minutes.flac"
sox -R -n -r 44100 -b 16 -c 2 "$input" synth 1200 pinknoise vol 0.5

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

ours=()
peak=0
for _ in $(seq "$runs"); do
    QUORVIN_IMPORT_FILE="$input" /usr/bin/time -f "%M" -o "$work/memory" \
        "$benchmark" --benchmark_min_time=0 --benchmark_out="$work/ours.csv" --benchmark_out_format=csv \
        >/dev/null 2>&1
    ours+=("$(awk -F, '/^"importOneFile/ { print $3 }' "$work/ours.csv")")
    kilobytes="$(cat "$work/memory")"
    (( kilobytes > peak )) && peak="$kilobytes"
done

reference=()
for _ in $(seq "$runs"); do
    start="$(date +%s.%N)"
    flac -d -s -f -o "$work/decoded.wav" "$input"
    end="$(date +%s.%N)"
    reference+=("$(echo "$end - $start" | bc -l)")
done

ours_median="$(printf '%s\n' "${ours[@]}" | median)"
reference_median="$(printf '%s\n' "${reference[@]}" | median)"
ratio="$(echo "$ours_median / $reference_median" | bc -l)"
printf 'import: ours %.3f s, reference %.3f s, ratio %.2f, peak memory %d MB\n' \
    "$ours_median" "$reference_median" "$ratio" "$((peak / 1024))"
