#!/usr/bin/env bash
# Saves a project larger than 4 GiB through the project writer (three sides of 21 minutes at 192 kHz, 24 bit,
# by default), reads the bundle back whole with Python's zipfile, and opens it again as Quorvin opens a project.
# Too large and slow for CI. Prints the time and peak memory of the save and the open, the bundle's size and
# what zipfile found; leaves nothing behind. QUORVIN_LARGE_BUNDLE_DIR chooses the folder with room for about
# four times the bundle (default: a new folder below /tmp).
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="${QUORVIN_BUILD_DIR:-$root/build}"
sides="${QUORVIN_LARGE_BUNDLE_SIDES:-3}"
seconds="${QUORVIN_LARGE_BUNDLE_SECONDS:-1260}"
rate="${QUORVIN_LARGE_BUNDLE_RATE:-192000}"

cmake --build "$build" -j"${QUORVIN_BUILD_JOBS:-3}" --target BundleBenchmarks >/dev/null
benchmark="$(find "$build" -name BundleBenchmarks -type f -perm -u+x | head -1)"

parent="${QUORVIN_LARGE_BUNDLE_DIR:-${TMPDIR:-/tmp}}"
work="$(mktemp -d "$parent/large-bundle.XXXXXX")"
trap 'rm -rf "$work"' EXIT
side_bytes=$((seconds * rate * 6))
needed_kb=$((side_bytes * sides * 4 / 1024))
free_kb="$(df -Pk "$work" | awk 'NR == 2 { print $4 }')"
if (( free_kb < needed_kb )); then
    echo "large-bundle: $work has $((free_kb / 1048576)) GiB free, needs $((needed_kb / 1048576)) GiB" >&2
    exit 1
fi

export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime" TMPDIR="$work/tmp"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR" "$TMPDIR"
chmod 700 "$XDG_RUNTIME_DIR"

# One side's audio, then a copy per further side: each side holds a file of its own.
audio_list=""
sox -R -n -r "$rate" -b 24 -c 2 "$work/side1.wav" synth "$seconds" pinknoise vol 0.5
for side in $(seq 1 "$sides"); do
    (( side > 1 )) && cp "$work/side1.wav" "$work/side$side.wav"
    audio_list="${audio_list:+$audio_list:}$work/side$side.wav"
done
bundle="$work/Double Album.quorvin"

run() {
    local name="$1"
    QUORVIN_BUNDLE_SIDES="$audio_list" QUORVIN_BUNDLE_FILE="$bundle" /usr/bin/time -f "%e %M" -o "$work/$name.time" \
        "$benchmark" --benchmark_filter="^$name/" --benchmark_out="$work/$name.json" --benchmark_out_format=json \
        >"$work/$name.log" 2>&1 || { cat "$work/$name.log" >&2; echo "large-bundle: $name failed" >&2; exit 1; }
    if grep -q '"error_occurred": true' "$work/$name.json"; then
        cat "$work/$name.log" >&2
        echo "large-bundle: $name failed" >&2
        exit 1
    fi
    read -r elapsed kilobytes <"$work/$name.time"
    printf '%s: %.1f s, peak memory %d MB\n' "$name" "$elapsed" "$((kilobytes / 1024))"
}

run saveSides
printf 'bundle: %d bytes (%.2f GiB)\n' "$(stat -c %s "$bundle")" "$(echo "$(stat -c %s "$bundle") / 1073741824" | bc -l)"

# Every entry read whole and its checksum compared, by a reader that is not ours.
start="$(date +%s.%N)"
/usr/bin/python3 - "$bundle" <<'PYTHON'
import sys, zipfile
with open(sys.argv[1], 'rb') as f:
    f.seek(-200, 2)
    tail = f.read()
with zipfile.ZipFile(sys.argv[1]) as z:
    bad = z.testzip()
    if bad is not None:
        sys.exit('zipfile: the entry %s is damaged' % bad)
    entries = z.infolist()
    print('zipfile: %d entries read whole, largest %d bytes, last header at %d, Zip64 end record %s'
          % (len(entries), max(i.file_size for i in entries), max(i.header_offset for i in entries),
             'present' if b'PK\x06\x06' in tail else 'absent'))
PYTHON
printf 'zipfile check: %.1f s\n' "$(echo "$(date +%s.%N) - $start" | bc -l)"

run openSides
echo "large-bundle: saved, read back by zipfile and opened again"
