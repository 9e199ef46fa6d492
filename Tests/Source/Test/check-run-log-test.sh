#!/usr/bin/env bash
# Feeds check-run-log.sh small logs and checks its verdicts: an assertion, an error or a job's progress above its
# maximum fails a log, the allowed records, an added pattern and, with --injected, the records at a tested location
# do not.
#   check-run-log-test.sh <check-run-log.sh>
set -uo pipefail

check="$1"
folder="$(mktemp -d)"
trap 'rm -rf "$folder"' EXIT

failures=0
expect() {
    local verdict="$1" name="$2"
    shift 2
    "$check" "$@" "$folder/$name.log" >"$folder/$name.out" 2>&1
    local status=$?
    if { [ "$verdict" = pass ] && [ "$status" -ne 0 ]; } || { [ "$verdict" = fail ] && [ "$status" -eq 0 ]; }; then
        echo "$name: expected $verdict, got status $status"
        cat "$folder/$name.out"
        failures=$((failures + 1))
    fi
}

cat >"$folder/clean.log" <<'LOG'
121426 20:01:29,321 I 15322 [   General] Current startup state : RunLevel_Running
121426 20:01:29,831 E 15322 [ErrorHandl] Error occurred.: Values : ()
ErrorCode       : ErrorCode::Project::ReadingDefaultProjectFailed (Code:153)
Location        : VxProjectFileHandler.cpp:452 --- VxProjectFileHandler::readApplicationSettingsFile()
121426 20:01:29,832 E 15322 [ErrorHandl] Clearing error. Id:21
LOG
expect pass clean

cat >"$folder/assertion.log" <<'LOG'
121426 20:07:36,842 E 32179 [ErrorHandl] 
Assertion occurred in : VxMainThreadTask.cpp:164 --- VX::Threading::VxMainThreadTask::callAsync()
Assertion mode        : AssertionsEnabled
Expression failed     : message_loop_running
121426 20:07:36,843 I 32179 [MainCompon] Quorvin is shutting down. Exit code : 36 (GeneralException)
LOG
expect fail assertion
expect pass assertion --allow 'Assertion occurred in : VxMainThreadTask\.cpp:[0-9]+ --- .*callAsync\(\)'

# The error is the last record of the log.
cat >"$folder/error.log" <<'LOG'
121426 20:09:38,224 E 8570 [ErrorHandl] Error occurred.: Values : ()
ErrorCode       : ErrorCode::Internal::TryLockError (Code:207)
Location        : VxPresetControlSection.cpp:170 --- VX::UI::VxPresetControlSection::applySelectedPreset()
LOG
expect fail error
expect fail error --injected

# A job whose progress went past its maximum counts the pieces of its work wrongly.
cat >"$folder/progress.log" <<'LOG'
121526 18:02:11,204 I 40211 [GroovePro] Preview Processed for Side A
121526 18:02:11,204 W 40211 [ThreadPool] Job reported higher value than configured max values. VxJobControlObject(JobId:4f2a9c1e, GroupId:GrooveProcessing, R/F/C1/0/0
121526 18:02:11,210 I 40198 [GroovePro] Groove processing finished
LOG
expect fail progress
expect pass progress --allow 'Job reported higher value than configured max values'

cat >"$folder/injected.log" <<'LOG'
121426 20:01:45,880 D 16019 [ErrorHandl] ErrorHandling. Testing error at location:VxProjectFileHandler.cpp:155 --- VxProjectFileHandler::deleteWorkingDirectory(), Hash: 6f6eb138c3f256c867b68a48834e377e
121426 20:01:45,881 E 16019 [ErrorHandl] Error occurred.: Values : ()
ErrorCode       : ErrorCode::Directory::Delete (Code:102)
Location        : VxProjectFileHandler.cpp:155 --- VxProjectFileHandler::deleteWorkingDirectory()
121426 20:01:45,982 E 16014 [ErrorHandl] 
Assertion occurred in : VxProjectFileHandler.cpp:155 --- VxProjectFileHandler::deleteWorkingDirectory()
Expression failed     : exists
LOG
expect pass injected --injected
expect fail injected

if [ "$failures" -ne 0 ]; then
    exit 1
fi
echo "check-run-log.sh gave every verdict expected"
