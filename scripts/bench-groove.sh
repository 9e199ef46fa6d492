#!/usr/bin/env bash
# Groove processing of one record side against a reference pass over the same audio. Generates a 20-minute
# 48 kHz stereo side (a few partials with tremolo and pink noise, fixed seed), runs one whole groove pass
# on it (layout, then analysis and preview) several times, and sox's RIAA filter over the same file as the
# reference. The last line reads "groove: ours <s> s, reference <s> s, ratio <r>, peak memory <MB> MB"
# (medians of the runs; peak memory is the benchmark process's largest resident size).
# QUORVIN_BUILD_DIR (default build), QUORVIN_BENCH_RUNS (default 3), QUORVIN_BENCH_MINUTES (default 20).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${QUORVIN_BUILD_DIR:-$root/build}"
runs="${QUORVIN_BENCH_RUNS:-3}"
seconds=$(( ${QUORVIN_BENCH_MINUTES:-20} * 60 ))

cmake --build "$build_dir" --target GrooveProcessingBenchmarks
benchmark="$build_dir/Tests/Benchmarks/GrooveProcessingBenchmarks"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

sox -R -n -r 48000 -c 2 -b 24 "$work/low.wav" synth "$seconds" sine 110 sine 165 tremolo 0.7 60 vol 0.18
sox -R -n -r 48000 -c 2 -b 24 "$work/high.wav" synth "$seconds" sine 440 sine 659.3 tremolo 3 80 vol 0.08
sox -R -n -r 48000 -c 2 -b 24 "$work/noise.wav" synth "$seconds" pinknoise vol 0.05
sox -m "$work/low.wav" "$work/high.wav" "$work/noise.wav" -b 24 "$work/side.wav"
rm -f "$work/low.wav" "$work/high.wav" "$work/noise.wav"

median() { sort -g | awk '{ values[NR] = $1 } END { print (NR % 2) ? values[(NR + 1) / 2] : (values[NR / 2] + values[NR / 2 + 1]) / 2 }'; }

: > "$work/reference"
for _ in $(seq "$runs"); do
    /usr/bin/time -f "%e" -o "$work/time" sox "$work/side.wav" -t f32 /dev/null riaa
    cat "$work/time" >> "$work/reference"
done
reference="$(median < "$work/reference")"

# The benchmark runs the message loop of a GUI application; without a display it gets a virtual one.
display=()
if [ -z "${DISPLAY:-}" ]; then
    display=(xvfb-run -a)
fi
QUORVIN_BENCH_AUDIO="$work/side.wav" "${display[@]}" /usr/bin/time -f "%M" -o "$work/memory" "$benchmark" \
    --benchmark_repetitions="$runs" --benchmark_out="$work/result.json" --benchmark_out_format=json > /dev/null

/usr/bin/python3 - "$work/result.json" "$reference" "$work/memory" <<'PYTHON'
import json
import sys

result = json.load(open(sys.argv[1]))
errors = [entry for entry in result["benchmarks"] if entry.get("error_occurred")]
if errors:
    sys.exit("groove pass failed: " + errors[0].get("error_message", ""))
runs = sorted(entry["real_time"] for entry in result["benchmarks"] if entry.get("run_type") == "iteration")
ours = runs[len(runs) // 2] if len(runs) % 2 else (runs[len(runs) // 2 - 1] + runs[len(runs) // 2]) / 2
reference = float(sys.argv[2])
memory_mb = int(open(sys.argv[3]).read().split()[-1]) / 1024
print("runs (s): " + ", ".join("%.2f" % value for value in runs))
print("groove: ours %.2f s, reference %.2f s, ratio %.1f, peak memory %.0f MB"
      % (ours, reference, ours / reference, memory_mb))
PYTHON
