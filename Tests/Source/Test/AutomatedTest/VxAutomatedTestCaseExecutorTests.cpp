/*
 * These tests send probe commands through the executor, which checks that testing is active, looks
 * for a stop request, counts the command, logs its start, runs it and logs its end. The probes
 * note their runs in one list, and the fixture filters the captured log down to the executor's
 * lines, so a test can compare what ran with what was announced. The stop request holds for the
 * whole process, while the count and the knowledge of an announced stop belong to each executor.
 */
#include "ExecutorTestSupport.h"

#include "Infrastructure/ErrorHandler/ErrorCode.h"
#include "Infrastructure/ErrorHandler/VxErrorData.h"
#include "Support/LogCapture.h"
#include "Test/AutomatedTest/TestCommands/VxTestCommand.h"
#include "Test/AutomatedTest/VxAutomatedTestCaseExecutor.h"
#include "Test/AutomatedTest/VxTestStatus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using VX::ErrorHandling::ErrorCode;
using VX::Test::AutomatedTest::VxAutomatedTestCaseExecutor;
using VX::Test::AutomatedTest::VxAutomatedTests;
using VX::Test::AutomatedTest::VxTestCommand;
using VX::Test::AutomatedTest::VxTestCommandId;

// Records every run of a command and may fail it.
std::vector<std::string> executorProbeRuns;

// The template argument decides the name in the log, so this probe appears there as AddFiles
// although it adds nothing. The label tells its runs apart.
class ExecutorProbeCommand : public VxTestCommand<VxTestCommandId::AddFiles>
{
public:
    void execute(const std::string& label, bool fail = false)
    {
        // Noted before the check can throw, so a failing run is in the list too.
        executorProbeRuns.push_back(label);
        VX::Test::Util::VxTestVerify::verify(!fail);
    }
};

// A second command id, to show that one executor counts different commands together.
class ExecutorProbeShuffle : public VxTestCommand<VxTestCommandId::MoveTracks>
{
public:
    void execute() { executorProbeRuns.emplace_back("shuffle"); }
};

class VxAutomatedTestCaseExecutorTests : public testing::Test
{
protected:
    void SetUp() override
    {
        // The list outlives a test, so the runs of the previous one have to go.
        executorProbeRuns.clear();
        // A request left over from an earlier test would make the first command throw instead of
        // run.
        VxAutomatedTests::setStopRequested(false);
        VX::Test::Util::VxTestVerify::setVerificationMode(1);
    }

    // The status line's step starts empty in a process.
    void TearDown() override { VX::Test::AutomatedTest::setTestStepStatus(""); }

    std::vector<std::string> executorLines() const
    {
        // Keeps the start, done and stop lines; "executing test" is common to the first two.
        std::vector<std::string> lines;
        for (const auto& text : m_log.texts())
            if (text.find("executing test") != std::string::npos || text.find("Signal to stop") != std::string::npos)
                lines.push_back(text);
        return lines;
    }

    Quorvin::Test::ScopedTestRunSwitches m_switches;
    Quorvin::Test::ScopedErrorHandlerOn m_errors;
    Quorvin::Test::ExecutorTestManager m_manager;
    // Declared after the manager it refers to, so the registration goes first when the fixture is
    // destroyed.
    Quorvin::Test::ScopedTestInterface<VX::Test::VxITestManager> m_manager_registration{m_manager};
    Quorvin::Test::LogCapture m_log;
};

TEST_F(VxAutomatedTestCaseExecutorTests, EveryExecutorCountsItsOwnCommandsAndLogsStartAndEnd)
{
    VxAutomatedTestCaseExecutor groupExecutor;
    groupExecutor.runTest<ExecutorProbeCommand>(std::string("a"));
    groupExecutor.runTest<ExecutorProbeShuffle>();
    {
        // This executor works between the second and third command of the outer one. It starts at
        // 1 and leaves the outer count at 2, so the next outer command is number 3 although it is
        // the fourth overall.
        VxAutomatedTestCaseExecutor helperExecutor;
        helperExecutor.runTest<ExecutorProbeCommand>(std::string("b"));
        EXPECT_EQ(helperExecutor.getExecutionCount(), 1);
    }
    groupExecutor.runTest<ExecutorProbeCommand>(std::string("c"));

    EXPECT_EQ(groupExecutor.getExecutionCount(), 3);
    // The status line takes its number from the executor that ran last, hence 3 and not 4.
    EXPECT_NE(VX::Test::AutomatedTest::buildTestStatusLine().find("   AddFiles(3)   "), std::string::npos)
        << VX::Test::AutomatedTest::buildTestStatusLine();
    EXPECT_EQ(executorProbeRuns, (std::vector<std::string>{"a", "shuffle", "b", "c"}));
    EXPECT_EQ(executorLines(), (std::vector<std::string>{
                                   "Start executing test (count:1) : AddFiles",
                                   "Done executing test (count:1) : AddFiles",
                                   "Start executing test (count:2) : MoveTracks",
                                   "Done executing test (count:2) : MoveTracks",
                                   "Start executing test (count:1) : AddFiles",
                                   "Done executing test (count:1) : AddFiles",
                                   "Start executing test (count:3) : AddFiles",
                                   "Done executing test (count:3) : AddFiles",
                               }));
}

TEST_F(VxAutomatedTestCaseExecutorTests, AFailingCommandLeavesWithItsErrorAndWithoutTheDoneLine)
{
    VxAutomatedTestCaseExecutor executor;
    // The command's error passes through runTest to the caller, which skips the done line.
    EXPECT_EQ(Quorvin::Test::errorCodeThrownBy([&] { executor.runTest<ExecutorProbeCommand>(std::string("x"), true); }),
              ErrorCode::Test::AutomatedTestFailed);
    EXPECT_EQ(executorLines(), (std::vector<std::string>{"Start executing test (count:1) : AddFiles"}));
    // The count goes up before the command runs, so a failed command is counted.
    EXPECT_EQ(executor.getExecutionCount(), 1);
}

// Testing is off and a stop is requested at the same time, so the error code tells which check
// comes first: AutomatedTestFailed, not FlowControl_TestsStopped.
TEST_F(VxAutomatedTestCaseExecutorTests, WhileTestingIsInactiveTheFirstCheckFailsBeforeStopCheckCountAndLog)
{
    m_manager.active = false;
    VxAutomatedTests::setStopRequested(true);
    VxAutomatedTestCaseExecutor executor;
    EXPECT_EQ(Quorvin::Test::errorCodeThrownBy([&] { executor.runTest<ExecutorProbeCommand>(std::string("x")); }),
              ErrorCode::Test::AutomatedTestFailed);
    EXPECT_TRUE(executorLines().empty());
    EXPECT_TRUE(executorProbeRuns.empty());
    EXPECT_EQ(executor.getExecutionCount(), 0);
    // The request was not even looked at, so this executor has no stop on record.
    EXPECT_FALSE(executor.isStopSignalled());
}

TEST_F(VxAutomatedTestCaseExecutorTests, AStopIsAnnouncedOnceThenCommandsReturnSilentlyUntilItIsCleared)
{
    VxAutomatedTestCaseExecutor executor;
    executor.runTest<ExecutorProbeCommand>(std::string("before"));
    VxAutomatedTests::setStopRequested(true);

    // Stays empty if nothing is thrown, and then the search for "runTest" below fails the test.
    std::string stopLocation;
    try
    {
        executor.runTest<ExecutorProbeCommand>(std::string("x"));
    }
    catch (const VX::ErrorHandling::VxError& error)
    {
        EXPECT_EQ(error.getErrorCode(), ErrorCode::Test::FlowControl_TestsStopped);
        // The error names the function that raised it, which must be the executor and not the
        // command.
        stopLocation = error.getErrorData()->getLocation().getFunction();
    }
    EXPECT_NE(stopLocation.find("runTest"), std::string::npos) << stopLocation;
    // NotSet means a normal return, yet "y" is missing from the runs at the end: the command was
    // skipped without an error.
    EXPECT_EQ(Quorvin::Test::errorCodeThrownBy([&] { executor.runTest<ExecutorProbeCommand>(std::string("y")); }),
              ErrorCode::NotSet);
    // The silence goes with the executor and not with the command, so another command type is
    // skipped as well.
    EXPECT_EQ(Quorvin::Test::errorCodeThrownBy([&] { executor.runTest<ExecutorProbeShuffle>(); }), ErrorCode::NotSet);
    // A new executor announces the same stop once more.
    VxAutomatedTestCaseExecutor helperExecutor;
    EXPECT_EQ(Quorvin::Test::errorCodeThrownBy([&] { helperExecutor.runTest<ExecutorProbeShuffle>(); }),
              ErrorCode::Test::FlowControl_TestsStopped);

    VxAutomatedTests::setStopRequested(false);
    // The same executor works again once the request is cleared, and its count goes on from 1 to
    // 2.
    executor.runTest<ExecutorProbeCommand>(std::string("after"));
    // A later stop in the same process is announced again, not swallowed.
    VxAutomatedTests::setStopRequested(true);
    EXPECT_EQ(Quorvin::Test::errorCodeThrownBy([&] { executor.runTest<ExecutorProbeShuffle>(); }),
              ErrorCode::Test::FlowControl_TestsStopped);

    // The labels "x" and "y" and all the shuffles are absent, since each of them met a stop
    // request.
    EXPECT_EQ(executorProbeRuns, (std::vector<std::string>{"before", "after"}));
    // Six commands were given to this executor and two of them ran; stopped ones are not counted.
    EXPECT_EQ(executor.getExecutionCount(), 2);
    // The three stop lines are the first stop in executor, the same stop in helperExecutor and the
    // second stop in executor. The commands skipped silently leave no line.
    EXPECT_EQ(executorLines(), (std::vector<std::string>{
                                   "Start executing test (count:1) : AddFiles",
                                   "Done executing test (count:1) : AddFiles",
                                   "Signal to stop tests. Stopping... ",
                                   "Signal to stop tests. Stopping... ",
                                   "Start executing test (count:2) : AddFiles",
                                   "Done executing test (count:2) : AddFiles",
                                   "Signal to stop tests. Stopping... ",
                               }));
}
} // namespace
