#include "../ExecutorTestSupport.h"

#include "Components/ProjectHandling/Lock/VxDataLockStressTester.h"
#include "Components/ProjectHandling/Lock/VxProjectDataLock.h"
#include "Infrastructure/Logging/VxLogFilter.h"
#include "Test/AutomatedTest/TestCases/VxAutomatedTestCases_InternalTests.h"
#include "Test/AutomatedTest/VxTestStatus.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace
{
using VX::Test::AutomatedTest::VxAutomatedTestCases_InternalTests;
namespace Status = VX::Test::AutomatedTest;

// The group without the application: no helper, so the phases listen to the test runs' stop request. The
// status values and the log filter are process-wide and are put back.
class VxAutomatedTestCasesInternalTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_manager.active = false;
        // Every hold would otherwise write its trace lines.
        VxLogFilter::addCategory(VxLogCategory::DataLock);
        Status::setTestStatusTestName("VX::Test::AutomatedTest::VxAutomatedTestCases_InternalTests::testProjectDataLock");
    }

    void TearDown() override
    {
        Status::setTestStatusTestName("");
        Status::setTestStatusSubText("");
        Status::hideTestProgress();
        VxLogFilter::clear();
        // The test's own thread must not be left holding the project-data lock.
        EXPECT_EQ(VX::ProjectHandling::VxProjectDataLock::getCurrentAccessType(), VX::ProjectHandling::AccessType::Unknown);
    }

    Quorvin::Test::ScopedTestRunSwitches m_switches;
    Quorvin::Test::ExecutorTestManager m_manager;
    // Declared after the manager it registers, so it is destroyed first and the interface never
    // points to a dead object. The factory pair below follows the same order.
    Quorvin::Test::ScopedTestInterface<VX::Test::VxITestManager> m_manager_interface{m_manager};
    Quorvin::Test::ExecutorTestFactory m_factory;
    Quorvin::Test::ScopedTestInterface<VX::Test::AutomatedTest::VxIAutomatedTestFactory> m_factory_interface{m_factory};
};

bool endsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

TEST_F(VxAutomatedTestCasesInternalTest, APhaseRunsForItsTimeAndEndsWithAllItsThreadsAndAStopEndsItEarly)
{
    using Clock = std::chrono::steady_clock;
    const auto& phases = VxAutomatedTestCases_InternalTests::getLockStressPhases();
    // Fatal, because the cases index phases 6 to 8.
    ASSERT_EQ(phases.size(), 9u);
    const struct
    {
        std::size_t phase;
        bool stop;
        int durationMs;
    } cases[] = {
        {7, false, 300},
        {8, false, 300},
        // Far longer than the test may take: only the stop ends it.
        {6, true, 600000},
    };

    VxAutomatedTestCases_InternalTests group;
    VX::Test::VxDataLockStressTester tester;
    for (const auto& [phaseIndex, stop, durationMs] : cases)
    {
        const auto& phase = phases[phaseIndex];
        SCOPED_TRACE(phase.name);
        // Set before the phase starts, so the stopped case meets a request that is already
        // pending.
        VX::Test::AutomatedTest::VxAutomatedTests::setStopRequested(stop);
        const auto start = Clock::now();

        // True means the phase ran its full time, false that a stop cut it short.
        EXPECT_EQ(group.runLockStressPhase(tester, phase, durationMs), !stop);

        const auto elapsed = Clock::now() - start;
        if (stop)
            EXPECT_LT(elapsed, std::chrono::seconds(60));
        else
            EXPECT_GE(elapsed, std::chrono::milliseconds(durationMs));
        // The phase must have ended all its threads before it returns, or the next phase would
        // start among leftovers.
        EXPECT_EQ(tester.getRunningThreadCount(), 0);
        EXPECT_TRUE(endsWith(Status::buildTestStatusLine(), " | " + phase.name)) << Status::buildTestStatusLine();
    }
    EXPECT_EQ(tester.getViolationCount(), 0);
    EXPECT_TRUE(tester.getDataChecker().read());
}
} // namespace
