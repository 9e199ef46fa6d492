#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test. Exits with the tests' result.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build_dir="${QUORVIN_BUILD_DIR:-$root/build}"

"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"

. "$root/scripts/virtual-display.sh"

# Two tests per processor: many runs (the automated runs over the data sets above all) mostly wait for the
# application's state changes and use a fraction of a processor, so with one test per processor the
# processors stand idle for much of the run. A test may hold up to about 2 GB, so memory caps the count.
processors="$(nproc)"
memory_gb="$(awk '/^MemAvailable:/ { print int($2 / 1048576) }' /proc/meminfo)"
jobs=$(( 2 * processors ))
if (( memory_gb / 2 < jobs )); then jobs=$(( memory_gb / 2 )); fi
if (( jobs < 1 )); then jobs=1; fi
ctest --test-dir "$build_dir" --output-on-failure --no-tests=error -j "$jobs"
