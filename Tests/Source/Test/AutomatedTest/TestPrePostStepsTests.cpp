/*
 * These tests check the scope guard that runs a test case group's preparation when it is built and
 * its clean-up when it is destroyed. A probe group notes both calls and can fail its clean-up, so
 * a test reads the order from the noted calls and the outcome from the error that leaves the
 * scope. A failing clean-up is tried in three settings: after a normal end, while an exception
 * passes through the guard, and inside a destructor that runs during another unwinding.
 */
#include "ExecutorTestSupport.h"

#include "Infrastructure/ErrorHandler/ErrorCode.h"
#include "Support/LogCapture.h"
#include "Test/AutomatedTest/TestPrePostSteps.h"
#include "Test/AutomatedTest/VxAutomatedTestCasesBase.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace
{
using VX::ErrorHandling::ErrorCode;
using VX::Test::AutomatedTest::TestCasesId;
using VX::Test::AutomatedTest::TestPrePostSteps;
using VX::Test::Util::VxTestVerify;

// A group whose steps record their calls; the clean-up step may fail its check.
class GuardProbeGroup : public VX::Test::AutomatedTest::VxAutomatedTestCasesBase
{
public:
    GuardProbeGroup() : VxAutomatedTestCasesBase(TestCasesId::Custom) {}

    void preSteps(const VxSourceLocationInfo& location) override { calls.push_back("pre " + location.getFunction()); }
    void postSteps(const VxSourceLocationInfo& location) override
    {
        // Noted before the check can throw, so a failed clean-up still shows up as a second entry
        // in calls.
        calls.push_back("post " + location.getFunction());
        VxTestVerify::verify(!failCleanUp);
    }
    void runTestCases(std::shared_ptr<VX::Test::AutomatedTest::VxTestExecutionParameters>) override {}

    std::vector<std::string> calls;
    bool failCleanUp = false;
};

class TestPrePostStepsTests : public testing::Test
{
protected:
    void SetUp() override { VxTestVerify::setVerificationMode(1); }

    Quorvin::Test::ScopedTestRunSwitches m_switches;
    Quorvin::Test::ScopedErrorHandlerOn m_errors;
    Quorvin::Test::LogCapture m_log;
    Quorvin::Test::ExecutorTestManager m_manager;
    // Declared after the manager it refers to and so destroyed before it; the factory pair below
    // keeps the same order.
    Quorvin::Test::ScopedTestInterface<VX::Test::VxITestManager> m_manager_registration{m_manager};
    Quorvin::Test::ExecutorTestFactory m_factory;
    Quorvin::Test::ScopedTestInterface<VX::Test::AutomatedTest::VxIAutomatedTestFactory> m_factory_registration{
        m_factory};
    GuardProbeGroup m_group;
    const VxSourceLocationInfo m_location{"GuardFile.cpp", 12, "VX::Test::AutomatedTest::Probe::guardedCase"};
};

TEST_F(TestPrePostStepsTests, TheGuardRunsPreparationAndCleanUpWithTheTestCaseLocation)
{
    {
        TestPrePostSteps guard(m_group, m_location);
        // One entry while the guard lives: preparation belongs to the constructor, clean-up waits
        // for the end of the scope.
        EXPECT_EQ(m_group.calls.size(), 1U);
    }
    EXPECT_EQ(m_group.calls, (std::vector<std::string>{"pre VX::Test::AutomatedTest::Probe::guardedCase",
                                                       "post VX::Test::AutomatedTest::Probe::guardedCase"}));
}

// The run reports a failed clean-up as a failed test (code 451), not as a crash from a destructor.
TEST_F(TestPrePostStepsTests, ACleanUpFailureAfterANormalEndFailsTheTestCase)
{
    m_group.failCleanUp = true;
    // The lambda does nothing but build the guard, so the error caught here comes out of the
    // guard's destructor.
    EXPECT_EQ(Quorvin::Test::errorCodeThrownBy([&] { TestPrePostSteps guard(m_group, m_location); }),
              ErrorCode::Test::AutomatedTestFailed);
    EXPECT_EQ(m_group.calls.size(), 2U);
}

TEST_F(TestPrePostStepsTests, ACleanUpFailureWhileTheTestCaseFailsIsLoggedAndTheFirstErrorLeaves)
{
    m_group.failCleanUp = true;
    std::string leaving;
    try
    {
        TestPrePostSteps guard(m_group, m_location);
        // A second exception leaving the guard's destructor during this unwinding would end the
        // process through std::terminate, so the clean-up failure has to stay inside and go to the
        // log.
        throw std::runtime_error("the test case's own failure");
    }
    catch (const std::runtime_error& error)
    {
        leaving = error.what();
    }
    EXPECT_EQ(leaving, "the test case's own failure");
    EXPECT_EQ(m_group.calls.size(), 2U);
    EXPECT_TRUE(m_log.contains("Clean-up after a failed test failed as well: "
                               "VX::Test::AutomatedTest::Probe::guardedCase"));
}

// A guard built while an exception is already in flight (in a destructor during unwinding) still lets a
// clean-up failure of its own leave it.
TEST_F(TestPrePostStepsTests, AGuardInsideAnUnwindingDestructorJudgesOnlyItsOwnScope)
{
    struct RunsGuardWhenDestroyed
    {
        GuardProbeGroup& group;
        const VxSourceLocationInfo& location;
        ErrorCode::Value& thrown;
        ~RunsGuardWhenDestroyed()
        {
            // One exception is in flight both when this guard is built and when it ends. A guard
            // that merely asked whether any exception is in flight would log the failure and leave
            // thrown at NotSet. The error is caught within this destructor, because it must not
            // leave it.
            thrown = Quorvin::Test::errorCodeThrownBy([&] { TestPrePostSteps guard(group, location); });
        }
    };
    m_group.failCleanUp = true;
    ErrorCode::Value thrown = ErrorCode::NotSet;
    try
    {
        RunsGuardWhenDestroyed unwinding{m_group, m_location, thrown};
        throw std::runtime_error("outer");
    }
    catch (const std::runtime_error&)
    {
    }
    EXPECT_EQ(thrown, ErrorCode::Test::AutomatedTestFailed);
}
} // namespace
