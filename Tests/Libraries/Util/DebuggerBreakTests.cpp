/*
 * Tests how a process finds out that it is being traced and raises a trap only then. The parser is
 * checked on fixed strings, while the traced cases run in forked children whose wait status
 * carries the result back.
 */
#include "Util/DebuggerBreak.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <string>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Ostrel::Lib::Util;

namespace
{
long tracerPidOf(const std::string& text)
{
    return tracerPidFromStatusText(text.data(), text.size());
}

// None of these is 0 or 1, so a usual exit code cannot be taken for an answer.
enum ChildExit
{
    NotTraced = 10,
    Traced = 11,
    PtraceRefused = 12
};

// Forks a child that makes this process its tracer and then runs the probe; answers the child's wait status.
template <typename Probe>
int statusOfTracedChild(Probe probe, pid_t& child)
{
    child = ::fork();
    if (child == 0)
    {
        // _exit ends the child at once, so it runs neither exit handlers nor the remaining tests.
        if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0)
            ::_exit(PtraceRefused);
        ::_exit(probe());
    }
    // For a traced child waitpid also returns when it stops, so the status may describe a child
    // that is still alive.
    int status = 0;
    ::waitpid(child, &status, 0);
    return status;
}
} // namespace

TEST(DebuggerBreak, TracerPidFromStatusText)
{
    struct Case
    {
        const char* text;
        long expected;
    };
    // The key must start its line, so NotTracerPid counts as missing; a missing key gives 0, the
    // same as no tracer.
    const Case cases[] = {
        {"Name:\tx\nState:\tS\nTracerPid:\t0\nUid:\t1\n", 0},
        {"Name:\tx\nTracerPid:\t4711\nUid:\t1\n", 4711},
        {"TracerPid:   42", 42},
        {"Name:\tx\nUid:\t1\n", 0},
        {"Name:\tNotTracerPid:\t9\n", 0},
        {"", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tracerPidOf(c.text), c.expected) << c.text;
}

TEST(DebuggerBreak, WithoutDebuggerNothingIsRaised)
{
    if (isDebuggerAttached())
        GTEST_SKIP() << "the tests run under a debugger";
    EXPECT_FALSE(breakIntoDebuggerIfAttached());
}

TEST(DebuggerBreak, TracedProcessSeesItsTracerAndGetsTheTrap)
{
    pid_t child = 0;
    int status = statusOfTracedChild([] { return isDebuggerAttached() ? Traced : NotTraced; }, child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == PtraceRefused)
        GTEST_SKIP() << "ptrace is not allowed here";
    EXPECT_EQ(WEXITSTATUS(status), Traced);

    status = statusOfTracedChild([] { return breakIntoDebuggerIfAttached() ? Traced : NotTraced; }, child);
    ASSERT_TRUE(WIFSTOPPED(status)) << "the traced child must stop at the trap";
    // The child is stopped, not gone, so it has to be killed and waited for afterwards.
    EXPECT_EQ(WSTOPSIG(status), SIGTRAP);
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
}
