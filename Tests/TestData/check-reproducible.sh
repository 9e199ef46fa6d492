#!/usr/bin/env bash
# Runs the test data generator into a fresh folder and compares every byte with the folder it made before.
set -euo pipefail
generator="$1"
made="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$generator" "$work/again"
count=$(find "$made" -type f | wc -l)
[ "$count" -ge 34 ] || { echo "only $count files in $made" >&2; exit 1; }
diff -r "$made" "$work/again"
echo "$count files, identical"
