#!/usr/bin/env bash
# A failed run keeps its output and log and names the failed check: run-automated-tests.sh runs a stand-in
# application that logs a failed verification and ends with exit code 38, where 0 was expected.
#   run-automated-tests-failure-test.sh <run-automated-tests.sh>
set -uo pipefail

run="$1"
folder="$(mktemp -d)"
trap 'rm -rf "$folder"' EXIT

cat >"$folder/application" <<'APP'
#!/usr/bin/env bash
mkdir -p "$XDG_CONFIG_HOME/Quorvin/log"
cat >"$XDG_CONFIG_HOME/Quorvin/log/run.log" <<'LOG'
121426 20:01:29,831 E 15322 [ErrorHandl] Error occurred.: Values : ()
ErrorCode       : ErrorCode::Test::AutomatedTestFailed (Code:451)
Additional text : Failed check: state stable in disc layout (expected: DiscLayout, actual: GrooveAnalysis)
Location        : VxTestVerify.cpp:35 --- VX::Test::Util::VxTestVerify::verify
LOG
echo "application output"
exit 38
APP
chmod +x "$folder/application"

failures=0
fail() {
    echo "$1"
    failures=$((failures + 1))
}

output="$(DISPLAY="${DISPLAY:-:0}" QUORVIN_FAILED_RUNS="$folder/kept" "$run" "$folder/application" \
    ProjectProcessing 0 empty sets=3,4 2>&1)"
status=$?
[ "$status" -ne 0 ] || fail "the failed run passed"
grep -qF "ended with 38, expected 0" <<<"$output" || fail "the exit codes are not named"
grep -qF "Failed check: state stable in disc layout (expected: DiscLayout, actual: GrooveAnalysis)" <<<"$output" \
    || fail "the failed check is not shown"
kept=("$folder"/kept/ProjectProcessing-sets-3_4-*)
[ -d "${kept[0]}" ] || fail "no folder kept for the run"
[ -d "${kept[0]}" ] && grep -qF "Failed check: state stable" "${kept[0]}/log/run.log" || fail "the log is not kept"
[ -d "${kept[0]}" ] && grep -qF "application output" "${kept[0]}/output.txt" || fail "the output is not kept"
grep -qF "kept in ${kept[0]}" <<<"$output" || fail "the kept folder is not named"

[ "$failures" -eq 0 ] || { echo "$output"; exit 1; }
echo "a failed run keeps its output and log"
