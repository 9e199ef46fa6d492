#!/usr/bin/env bash
# Configures and builds Quorvin into build/ (or $QUORVIN_BUILD_DIR). Extra arguments go to the build tool.
# QUORVIN_DEBUG_INFO=ON builds with debug information; without it the build has none (faster, as CI builds).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${QUORVIN_BUILD_DIR:-$root/build}"

settings=()
if [ -n "${QUORVIN_DEBUG_INFO:-}" ]; then
    settings+=("-DQUORVIN_DEBUG_INFO=${QUORVIN_DEBUG_INFO}")
fi

if [ ! -f "$build_dir/build.ninja" ]; then
    cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE="${QUORVIN_BUILD_TYPE:-RelWithDebInfo}" "${settings[@]}"
elif [ ${#settings[@]} -gt 0 ]; then
    cmake -S "$root" -B "$build_dir" "${settings[@]}"
fi
cmake --build "$build_dir" "$@"
