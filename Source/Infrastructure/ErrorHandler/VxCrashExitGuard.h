#pragma once

#include <sys/types.h>

#include <chrono>

namespace VX::ErrorHandling
{
// Ends a crashed process whose crash report cannot be finished: the crashed code may have held a lock the
// report still needs when it was interrupted (the logger's, when its layout leaves the report to it; the
// log block, held by a thread that waits for the crashed one), and then the report never ends. Armed by
// the crash callback once the crash alert runs, the guard checks from a timer signal, with
// async-signal-safe calls only: when the alert process has ended (or was killed at its time-out), or at
// once when there is none, the report gets ReportTime; a process still running after that ends with the
// guard's exit code.
class VxCrashExitGuard
{
public:
    static constexpr std::chrono::milliseconds ReportTime{5000};
    static constexpr std::chrono::milliseconds CheckInterval{50};

    VxCrashExitGuard() = delete;

    // alertProcess 0 when no alert is shown. Async-signal-safe.
    static void arm(pid_t alertProcess, std::chrono::milliseconds alertTimeout, int exitCode);
    // A crash while the report is written: the process ends with exitCode within ReportTime, whatever the
    // alert does. Async-signal-safe.
    static void endWithinReportTime(int exitCode);
};
} // namespace VX::ErrorHandling
