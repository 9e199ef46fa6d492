#!/usr/bin/env bash
# Checks the log of a headless automated test run for faults the application reported on its own: every
# assertion ("Assertion occurred in"), every error ("Error occurred") and every job that reported more progress
# than its maximum ("Job reported higher value than configured max values") fails the run unless the allow-list
# below expects it. Prints each unexpected record with its location.
#   check-run-log.sh [--injected] [--allow <pattern>]... <log file>...
# With --injected the errors and assertions raised at a check location that the error-handling tests made fail
# ("Testing error at location:") are expected too; --allow adds an expected record of a run that is meant to fail.
set -uo pipefail

injected=0
extra=()
while [ $# -gt 0 ]; do
    case "$1" in
        --injected) injected=1; shift ;;
        --allow) extra+=("$2"); shift 2 ;;
        *) break ;;
    esac
done

# Expected records, as extended regular expressions matched against the record's text (its lines joined by " | ").
allowed=(
    # Every headless run is a first start: there is no application settings file yet, so reading it raises
    # ReadingDefaultProjectFailed, and the application writes the file from its defaults.
    'ErrorCode::Project::ReadingDefaultProjectFailed .* Location +: VxProjectFileHandler\.cpp:[0-9]+ --- VxProjectFileHandler::readApplicationSettingsFile\(\)'
)

# Through the environment: awk would read escapes in a -v value.
allowed_faults="$(printf '%s\n' "${allowed[@]}" "${extra[@]}")" awk -v injected="$injected" '
BEGIN { count = split(ENVIRON["allowed_faults"], patterns, "\n") }
function location_of(text,    found) {
    if (match(text, /Assertion occurred in : [^|]*/))
        found = substr(text, RSTART + 24, RLENGTH - 24)
    else if (match(text, /Location +: [^|]*/))
        found = substr(text, RSTART, RLENGTH)
    else if (match(text, /Description:Assert in [^;]*/))
        found = substr(text, RSTART + 22, RLENGTH - 22)
    sub(/^Location +: /, "", found)
    sub(/ +$/, "", found)
    return found
}
function check(text,    i, where) {
    if (text !~ /Assertion occurred in|Error occurred|Job reported higher value than configured max values/)
        return
    for (i = 1; i <= count; ++i)
        if (patterns[i] != "" && text ~ patterns[i])
            return
    where = location_of(text)
    if (injected && where != "" && (where in tested))
        return
    print "unexpected at " (where == "" ? "an unknown location" : where) ": " substr(text, 1, 300)
    failed = 1
}
# A record starts with the date and time of its line; the lines that follow without them belong to it.
/^[0-9][0-9][0-9][0-9][0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9],[0-9][0-9][0-9] / {
    check(record)
    record = $0
    if (index($0, "Testing error at location:")) {
        where = $0
        sub(/.*Testing error at location:/, "", where)
        sub(/, Hash: [0-9a-f]*$/, "", where)
        tested[where] = 1
    }
    next
}
{ record = record " | " $0 }
END {
    check(record)
    exit failed
}' "$@"
