#!/usr/bin/env bash
# Configures and builds Quorvin into build/ (or $QUORVIN_BUILD_DIR). Extra arguments go to the build tool.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${QUORVIN_BUILD_DIR:-$root/build}"

if [ ! -f "$build_dir/build.ninja" ]; then
    cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE="${QUORVIN_BUILD_TYPE:-RelWithDebInfo}"
fi
cmake --build "$build_dir" "$@"
