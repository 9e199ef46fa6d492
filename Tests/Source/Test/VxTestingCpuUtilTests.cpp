/*
 * Tests the utility that limits the processors of the process and keeps processors busy with
 * threads. Limits that take effect are tried in a forked child, which sends its findings back as
 * text through a pipe, so the test process keeps its own processors. Refused limits and busy
 * threads are tried in the process itself. The utility is a singleton, so TearDown lifts the limit
 * between tests.
 */
#include "Support/LogCapture.h"
#include "Support/WaitUntil.h"
#include "Test/Utilities/VxTestingCpuUtil.h"
#include "Utilities/VxAssertUtils.h"

#include <juce_core/juce_core.h>
#include <gtest/gtest.h>

#include <poll.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <functional>
#include <string>

using VX::Test::Util::VxTestingCpuUtil;

namespace
{
// Reads the kernel's own view, independent of the utility under test. The prefix is 18 characters
// long, so the search for the value starts right behind it: "Cpus_allowed_list:" followed by a tab
// and "0-3" gives "0-3".
std::string cpuUtilAllowedList()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("Cpus_allowed_list:", 0) == 0)
            return line.substr(line.find_first_not_of(" \t", 18));
    return "?";
}

int cpuUtilAllowedCount()
{
    cpu_set_t set;
    // Zero stands for a failed query, which makes a test that needs two processors skip.
    return sched_getaffinity(0, sizeof(set), &set) == 0 ? CPU_COUNT(&set) : 0;
}

// Runs the step in a child process, so that this process keeps its processors; answers what the step reports.
std::string cpuUtilRunInChild(const std::function<std::string()>& step)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return "pipe failed";
    const pid_t child = fork();
    if (child == 0)
    {
        close(pipeEnds[0]);
        // The step has to put its findings into the text; a failed EXPECT here would only be
        // recorded in the child's copy of the test.
        const auto report = step();
        const auto written = write(pipeEnds[1], report.data(), report.size());
        // _exit ends the child without the exit handlers and static destructors it inherited from
        // the test program.
        _exit(written == static_cast<ssize_t>(report.size()) ? 0 : 1);
    }
    // The parent's copy of the write end must be closed, or read would never report the end of the
    // data.
    close(pipeEnds[1]);
    std::string report;
    pollfd readable{pipeEnds[0], POLLIN, 0};
    char buffer[256];
    // The 60 seconds apply to each wait, not to the whole run. The loop also ends when read
    // returns 0, once the child has closed its end.
    while (poll(&readable, 1, 60000) > 0)
    {
        const auto count = read(pipeEnds[0], buffer, sizeof(buffer));
        if (count <= 0)
            break;
        report.append(buffer, static_cast<std::size_t>(count));
    }
    close(pipeEnds[0]);
    kill(child, SIGKILL); // a child that hangs must not outlive the test; one that ended is unaffected
    int status = 0;
    // Collects the ended child so that it does not remain as a zombie.
    waitpid(child, &status, 0);
    return report;
}

class VxTestingCpuUtilTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The assertion mode is process-wide, so the earlier one is kept for TearDown.
        m_mode = VX::Util::VxAssertionControl::getAssertionMode();
        VX::Util::VxAssertionControl::setAssertionMode(VX::Util::VxAssertionMode::AssertionsEnabled);
    }
    void TearDown() override
    {
        VxTestingCpuUtil::getInstance().setAllAvailableCpuCores();
        VX::Util::VxAssertionControl::setAssertionMode(m_mode);
    }

    Quorvin::Test::LogCapture m_log;
    VX::Util::VxAssertionMode m_mode{};
};
} // namespace

TEST_F(VxTestingCpuUtilTest, ARestrictionToOneProcessorIsLiftedByAllProcessors)
{
    if (cpuUtilAllowedCount() < 2)
        GTEST_SKIP() << "needs two processors to show a restriction";
    const auto all = cpuUtilAllowedList();
    const auto report = cpuUtilRunInChild([] {
        auto& cpuUtil = VxTestingCpuUtil::getInstance();
        cpuUtil.restrictAvailableCpuCores(1);
        // The flag is printed by std::to_string as 1 or 0.
        auto text = "restricted=" + cpuUtilAllowedList() + " max=" + std::to_string(cpuUtil.getMaxCpuCores())
                    + " flag=" + std::to_string(cpuUtil.isCpuRestricted());
        cpuUtil.setAllAvailableCpuCores();
        return text + " lifted=" + cpuUtilAllowedList() + " max=" + std::to_string(cpuUtil.getMaxCpuCores())
               + " flag=" + std::to_string(cpuUtil.isCpuRestricted());
    });
    // The lowest allowed processor is the one expected to remain: "0-3" gives "0", "2,5" gives
    // "2".
    const auto first = all.substr(0, all.find_first_of("-,"));
    EXPECT_EQ(report, "restricted=" + first + " max=1 flag=1 lifted=" + all + " max=0 flag=0");
    EXPECT_EQ(cpuUtilAllowedList(), all);
}

TEST_F(VxTestingCpuUtilTest, RestrictedMeansALimitOtherThanZeroAndTheMachinesProcessors)
{
    auto& cpuUtil = VxTestingCpuUtil::getInstance();
    const int machine = juce::SystemStats::getNumCpus();
    const int allowed = cpuUtilAllowedCount();
    EXPECT_FALSE(cpuUtil.isCpuRestricted());

    // Refused values change no processor, so they are tried here: the limit is kept, the failure reported.
    struct RefusedCase
    {
        int limit;
        bool restricted;
    };
    // One more than allowed is refused, but still counts as restricted unless it equals the
    // machine's number. With 4 of 8 allowed the limit 5 is restricted; with 7 of 8 the limit 8 is
    // not.
    for (const auto c : {RefusedCase{0, false}, RefusedCase{allowed + 1, allowed + 1 != machine}})
    {
        // Cleared for each case, so the second cannot pass on the message of the first.
        m_log.clear();
        cpuUtil.restrictAvailableCpuCores(c.limit);
        EXPECT_EQ(cpuUtil.getMaxCpuCores(), c.limit);
        EXPECT_EQ(cpuUtil.isCpuRestricted(), c.restricted) << c.limit;
        EXPECT_TRUE(m_log.contains("result != 0")) << c.limit;
        cpuUtil.setAllAvailableCpuCores();
        EXPECT_EQ(cpuUtil.getMaxCpuCores(), 0);
        EXPECT_FALSE(cpuUtil.isCpuRestricted());
    }

    // All processors the process may use: restricted only when that is fewer than the machine has.
    const auto report = cpuUtilRunInChild([allowed] {
        auto& childUtil = VxTestingCpuUtil::getInstance();
        childUtil.restrictAvailableCpuCores(allowed);
        return std::to_string(childUtil.getMaxCpuCores()) + " " + std::to_string(childUtil.isCpuRestricted());
    });
    // With 8 of 8 processors allowed the report is "8 0", with 4 of 8 it is "4 1".
    EXPECT_EQ(report, std::to_string(allowed) + " " + std::to_string(allowed != machine));
}

TEST_F(VxTestingCpuUtilTest, StartingBusyThreadsEndsTheRunningOnesFirst)
{
    auto& cpuUtil = VxTestingCpuUtil::getInstance();
    EXPECT_FALSE(cpuUtil.hasBusyThreads());
    cpuUtil.startBusyThreads(3);
    // The count is awaited, as the threads may not be running yet when startBusyThreads returns.
    EXPECT_TRUE(Quorvin::Test::waitUntil([&] { return cpuUtil.getNumBusyThreads() == 3; }));
    EXPECT_TRUE(cpuUtil.hasBusyThreads());

    cpuUtil.startBusyThreads(2);
    EXPECT_TRUE(Quorvin::Test::waitUntil([&] { return cpuUtil.getNumBusyThreads() == 2; }));
    // Had any of the first three gone on beside the new two, the count could rise to between 3 and
    // 5.
    EXPECT_LE(cpuUtil.getNumBusyThreads(), 2) << "the three ended before the two started";

    cpuUtil.stopBusyThreads();
    // Checked without waiting, because the stop itself must wait for the threads to end.
    EXPECT_EQ(cpuUtil.getNumBusyThreads(), 0) << "the stop returns when none runs";
    EXPECT_FALSE(cpuUtil.hasBusyThreads());

    cpuUtil.startBusyThreads(0);
    EXPECT_EQ(cpuUtil.getNumBusyThreads(), 0);
}
