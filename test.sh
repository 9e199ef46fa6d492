#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test. Exits with the tests' result.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build_dir="${QUORVIN_BUILD_DIR:-$root/build}"

"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"

. "$root/scripts/virtual-display.sh"

# Most tests wait on the application, a window or a child process more than they compute: measured on two
# cores, two tests per core take about a third less time than one.
jobs="$(( $(nproc) * 2 ))"
ctest --test-dir "$build_dir" --output-on-failure --no-tests=error -j "$jobs"
