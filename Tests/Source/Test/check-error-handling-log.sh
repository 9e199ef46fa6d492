#!/usr/bin/env bash
# Checks the log of a headless ErrorHandling run: each of its six steps with an error tester made at least one
# check location fail, counted exactly the locations it named, named none twice, and gave each the MD5 digest
# of its location text.
#   check-error-handling-log.sh <log file>...
set -uo pipefail

awk '
/ErrorHandling\. Testing error at location:/ {
    location = $0
    sub(/.*Testing error at location:/, "", location)
    sub(/, Hash: [0-9a-f]*$/, "", location)
    if (location in seen) { print "step " steps + 1 " tested twice: " location; failed = 1 }
    seen[location] = 1
    named++
}
/ErrorHandling\. Number of tested errors: / {
    steps++
    if ($NF + 0 <= 0) { print "step " steps " tested no error"; failed = 1 }
    if ($NF + 0 != named) { print "step " steps " counted " $NF " errors but named " named; failed = 1 }
    delete seen
    named = 0
}
END {
    if (steps != 6) { print "expected 6 steps with an error tester, found " steps; failed = 1 }
    exit failed
}' "$@" || exit 1

status=0
while IFS= read -r line; do
    location="${line#*Testing error at location:}"
    digest="${location##*, Hash: }"
    location="${location%, Hash: *}"
    expected="$(printf '%s' "$location" | md5sum | cut -d' ' -f1)"
    if [ "$digest" != "$expected" ]; then
        echo "wrong digest for $location: $digest"
        status=1
    fi
done < <(grep -h "ErrorHandling. Testing error at location:" "$@")
exit $status
