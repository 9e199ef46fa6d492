#!/usr/bin/env bash
# The four waveform thumbnails of a 20-minute 48 kHz side against a plain min/max pass over the same
# buffer (the reference), five runs each; prints the medians per type, the heap a detailed thumbnail
# keeps per sample and channel, and as its last line the coarse master against the reference.
# QUORVIN_BENCH_THUMBNAIL_MINUTES shortens or lengthens the side.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${BUILD_DIR:-build}
if [ ! -d "$build_dir" ]; then
    cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build_dir" --target ThumbnailBenchmarks >/dev/null
binary=$(find "$build_dir" -name ThumbnailBenchmarks -type f -perm -u+x | head -n 1)

/usr/bin/python3 - "$binary" <<'PY'
import json, resource, statistics, subprocess, sys
import os, tempfile
out = os.path.join(tempfile.mkdtemp(), "thumbnails.json")
subprocess.run([sys.argv[1], "--benchmark_repetitions=5", "--benchmark_out=" + out, "--benchmark_out_format=json"],
               check=True, stdout=subprocess.DEVNULL)
peak_mb = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss / 1024.0
times, bytes_per = {}, {}
for entry in json.load(open(out))["benchmarks"]:
    if entry.get("run_type") != "iteration":
        continue
    label = entry.get("label", entry["name"])
    times.setdefault(label, []).append(entry["real_time"] / 1000.0)
    if "bytes_per_sample_channel" in entry:
        bytes_per.setdefault(label, []).append(entry["bytes_per_sample_channel"])
median = {label: statistics.median(values) for label, values in times.items()}
for label in ("Master", "DetailedMaster", "Preview", "DetailedPreview"):
    extra = ""
    if label in bytes_per:
        extra = ", %.2f bytes per sample and channel" % statistics.median(bytes_per[label])
    print("%s: %.3f s%s" % (label, median[label], extra))
ours, reference = median["Master"], median["PlainMinMax"]
print("thumbnails: ours %.3f s, reference %.3f s, ratio %.2f, peak memory %.0f MB"
      % (ours, reference, ours / reference, peak_mb))
PY
