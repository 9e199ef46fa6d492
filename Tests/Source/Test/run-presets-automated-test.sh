#!/usr/bin/env bash
# Runs the preset test cases in the built application with one user preset of its own in the user-preset
# folder and checks what they leave behind: the exit code 0, the bulk test's timing lines in the log (once
# for the short bulk test, once for the long one), the user-preset folder exactly as it was, and the first
# start's default preset (the first factory preset) still the default in the application settings file.
#   run-presets-automated-test.sh <quorvin> <test data folder> <factory preset folder>
set -uo pipefail

quorvin="$1"
test_data="$2"
factory_presets="$3"
here="$(cd "$(dirname "$0")" && pwd)"

root="$(mktemp -d "${TMPDIR:-/tmp}/quorvin-presets-XXXXXX")"
trap 'rm -rf "$root"' EXIT

id_of() {
    sed -n 's/.*"id": "\([0-9a-f]\{32\}\)".*/\1/p' "$1" | head -n 1
}

# A user preset made from a factory one: a new id, a name of its own, a place after the factory presets.
user_folder="$root/home/.config/Quorvin/UserPresets"
mkdir -p "$user_folder"
user_id="5eed0000000040008000000000000001"
factory_id="$(id_of "$factory_presets/VMS80_Single_NAB.json")"
sed -e "s/$factory_id/$user_id/" -e 's/"preset_name": ".*",/"preset_name": "Kept user preset",/' \
    -e 's/"position_index": [0-9]*/"position_index": 1000/' \
    "$factory_presets/VMS80_Single_NAB.json" >"$user_folder/$user_id.preset"
before="$(cd "$user_folder" && find . -type f -exec sha256sum {} + | sort)"
first_factory_id="$(id_of "$factory_presets/VMS80_LP_DIN.json")"

failures=0
fail() {
    echo "$1"
    failures=$((failures + 1))
}

QUORVIN_RUN_ROOT="$root" "$here/run-automated-tests.sh" "$quorvin" Presets 0 "$test_data"
status=$?
# 77: no display, the test is skipped.
[ "$status" -eq 0 ] || exit "$status"

log="$(ls "$root"/home/.config/Quorvin/log/*.log 2>/dev/null | head -n 1)"
for line in "Presets bulk test, Point: Start " "Presets bulk test, Point: After add/modify_metadata " \
    "Presets bulk test, Point: After add/modify_setting " "Presets bulk test, Duration "; do
    count="$(grep -cF "$line" "$log" 2>/dev/null)"
    [ "$count" = 2 ] || fail "the log holds \"$line\" $count times, expected 2"
done

after="$(cd "$user_folder" && find . -type f -exec sha256sum {} + | sort)"
[ "$before" = "$after" ] || fail "the user-preset folder changed: $(printf '%s\n---\n%s' "$before" "$after")"

settings="$root/home/.config/Quorvin/app_settings.json"
default_id="$(sed -n 's/.*"ProjectPresetId": "\([0-9a-f]*\)".*/\1/p' "$settings" 2>/dev/null)"
[ -n "$first_factory_id" ] && [ "$default_id" = "$first_factory_id" ] ||
    fail "the default preset is \"$default_id\", expected the first factory preset \"$first_factory_id\""

if [ "$failures" -ne 0 ]; then
    echo "--- $log"
    grep -F "Presets bulk test" "$log" 2>/dev/null
    exit 1
fi
echo "the preset test cases left the user presets and the default preset as they were"
