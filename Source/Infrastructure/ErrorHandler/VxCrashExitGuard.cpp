/*
 * Keeps two deadlines in lock-free atomics and checks them from a periodic SIGALRM handler. Arming
 * stores the alert's process and deadline, then starts the timer. A tick that finds the alert gone
 * or out of time sets the report deadline, and a tick at or past that deadline ends the process. A
 * crash during the report sets the report deadline directly, which bypasses the alert stage.
 */
#include "Infrastructure/ErrorHandler/VxCrashExitGuard.h"

#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <ctime>

namespace VX::ErrorHandling
{
namespace
{
constexpr std::int64_t notSet = 0;

std::atomic<int> guardExitCode{1};
std::atomic<pid_t> guardedAlertProcess{0};
std::atomic<std::int64_t> alertDeadline{notSet};
// When the report's time runs out; notSet while the alert still runs.
std::atomic<std::int64_t> reportDeadline{notSet};
std::atomic<bool> timerRunning{false};

std::int64_t nanosecondsNow()
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

std::int64_t nanosecondsIn(std::chrono::milliseconds duration)
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(duration).count();
}

// Without reaping it: the crashed thread, if it gets that far, waits for it itself.
bool hasEnded(pid_t process)
{
    siginfo_t info{};
    // While the child runs, WNOHANG makes this succeed with si_pid left at 0. ECHILD means the
    // waiting thread has already reaped it, so it counts as ended.
    if (::waitid(P_PID, static_cast<id_t>(process), &info, WEXITED | WNOHANG | WNOWAIT) != 0)
        return errno == ECHILD;
    return info.si_pid == process;
}

void checkOnTick(int)
{
    // The tick may interrupt code about to read errno, such as the waitpid loop in
    // waitForCrashAlert.
    const int savedErrno = errno;
    const auto now = nanosecondsNow();
    if (reportDeadline.load() == notSet)
    {
        const pid_t alert = guardedAlertProcess.load();
        if (alert > 0 && !hasEnded(alert) && now >= alertDeadline.load())
            ::kill(alert, SIGKILL);
        if (alert <= 0 || hasEnded(alert) || now >= alertDeadline.load())
        {
            // Set only if still unset, so a deadline stored meanwhile by endWithinReportTime
            // stands.
            std::int64_t expected = notSet;
            reportDeadline.compare_exchange_strong(expected, now + nanosecondsIn(VxCrashExitGuard::ReportTime));
        }
    }
    const auto deadline = reportDeadline.load();
    if (deadline != notSet && now >= deadline)
        ::_exit(guardExitCode.load());
    errno = savedErrno;
}

void startTimer()
{
    if (timerRunning.exchange(true))
        return;
    struct sigaction action{};
    action.sa_handler = &checkOnTick;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGALRM, &action, nullptr);

    // The crashed thread may have the signal blocked; it is the one thread sure to be stuck, not gone.
    sigset_t alarm;
    sigemptyset(&alarm);
    sigaddset(&alarm, SIGALRM);
    ::pthread_sigmask(SIG_UNBLOCK, &alarm, nullptr);

    const auto interval = std::chrono::duration_cast<std::chrono::microseconds>(VxCrashExitGuard::CheckInterval).count();
    // tv_sec stays 0, so the interval must be under one second: 50 ms gives 50000 microseconds.
    itimerval timer{};
    timer.it_interval.tv_usec = static_cast<suseconds_t>(interval);
    timer.it_value.tv_usec = static_cast<suseconds_t>(interval);
    ::setitimer(ITIMER_REAL, &timer, nullptr);
}
} // namespace

void VxCrashExitGuard::arm(pid_t alertProcess, std::chrono::milliseconds alertTimeout, int exitCode)
{
    guardExitCode.store(exitCode);
    alertDeadline.store(nanosecondsNow() + nanosecondsIn(alertTimeout));
    // Stored before the timer starts: a tick that saw 0 here would start the report's time at
    // once.
    guardedAlertProcess.store(alertProcess);
    startTimer();
}

void VxCrashExitGuard::endWithinReportTime(int exitCode)
{
    guardExitCode.store(exitCode);
    reportDeadline.store(nanosecondsNow() + nanosecondsIn(ReportTime));
    startTimer();
}
} // namespace VX::ErrorHandling
