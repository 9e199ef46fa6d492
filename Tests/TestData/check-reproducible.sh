#!/usr/bin/env bash
# Runs the test data generator twice into fresh folders and compares every byte of the results.
set -euo pipefail
generator="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$generator" "$work/first"
"$generator" "$work/second"
count=$(find "$work/first" -type f | wc -l)
[ "$count" -ge 33 ] || { echo "only $count files made" >&2; exit 1; }
diff -r "$work/first" "$work/second"
echo "$count files, identical"
