#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test. Exits with the tests' result.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build_dir="${QUORVIN_BUILD_DIR:-$root/build}"

"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"

. "$root/scripts/virtual-display.sh"

jobs="$(nproc)"
ctest --test-dir "$build_dir" --output-on-failure --no-tests=error -j "$jobs"
