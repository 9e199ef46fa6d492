#!/usr/bin/env bash
# Installs what is missing, builds Quorvin and starts it with the given arguments.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" --target Quorvin
exec "${QUORVIN_BUILD_DIR:-$root/build}/bin/Quorvin" "$@"
