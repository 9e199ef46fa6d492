/*
 * These tests drive a tester that repeats an operation, forces one failure at each check location
 * it has not met before, and ends after a pass without a new one. A fake operation with invented
 * check sites notes the result of its checks per pass, which is compared with the tester's
 * location list and log lines. Further tests cover the hook that forces the failures, which is on
 * while a tester exists. The last test runs the real error handling group and looks at the
 * settings it must give back.
 */
#include "AutomatedTestRunFixture.h"
#include "ExecutorTestSupport.h"

#include "Infrastructure/ConfigManagement/VxConfigItemTypes.h"
#include "Infrastructure/ConfigManagement/VxConfigManager.h"
#include "Test/AutomatedTest/TestCases/VxAutomatedTestCases_ErrorHandling.h"
#include "Test/Utilities/VxTestingDataSets.h"

#include "Infrastructure/ErrorHandler/VxConditionVerifier.h"
#include "Infrastructure/ErrorHandler/VxConditionVerifierTestHook.h"
#include "Support/LogCapture.h"
#include "Test/AutomatedTest/VxAutomatedErrorTester.h"
#include "Test/AutomatedTest/VxTestStatus.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace
{
using VX::ErrorHandling::ErrorCode;
using VX::ErrorHandling::VxConditionVerifier;
using VX::ErrorHandling::VxError;
using VX::ErrorHandling::VxErrorHandler;
using VX::Test::AutomatedTest::VxAutomatedErrorTester;
using VX::Test::AutomatedTest::VxAutomatedTestHelper;

VxSourceLocationInfo fakeCheckSite(int line)
{
    return VxSourceLocationInfo("/src/Source/Fake/FakeOperation.cpp", line, "VX::Fake::operate");
}

// Whether a check at the site passes; a failed one is cleared as the application's try/catch scopes do.
bool passesCheckAt(int line)
{
    try
    {
        // The condition handed in is true, so a VxError from here means that the hook forced the
        // failure.
        VxConditionVerifier<ErrorCode::Internal::LogicError>(fakeCheckSite(line), true);
        return true;
    }
    catch (const VxError& error)
    {
        VxErrorHandler::clearErrors(error);
        return false;
    }
}

// An operation that reaches its check sites in order. Like the application, it makes its checks on a thread of
// its own while the test run waits, unless it is told to check on the run's thread; a failed check ends the
// pass when a raised error would leave the action.
struct FakeOperation
{
    explicit FakeOperation(std::vector<int> checkSites, bool failureEnds = false, bool onTheRunThread = false)
        : sites(std::move(checkSites)), failureEndsThePass(failureEnds), checksOnTheRunThread(onTheRunThread)
    {
    }

    std::vector<int> sites;
    bool failureEndsThePass = false;
    bool checksOnTheRunThread = false;
    // One list per pass: whether each check reached passed.
    std::vector<std::vector<bool>> outcomes;

    void operator()()
    {
        // The reference stays valid for the whole pass, because a list is added at the start of a
        // pass and the call returns after its checks are done.
        auto& pass = outcomes.emplace_back();
        const auto runPass = [this, &pass] {
            for (const int site : sites)
            {
                // Noted before the early return, so a failed check is the last entry of a pass it
                // ends, as in {true, false} for the second pass over sites 1, 2, 3.
                pass.push_back(passesCheckAt(site));
                if (!pass.back() && failureEndsThePass)
                    return;
            }
        };
        // The join completes the pass before the tester goes on. It also means that outcomes needs
        // no lock, since the run's thread just waits meanwhile.
        if (checksOnTheRunThread)
            runPass();
        else
            std::thread(runPass).join();
    }
};

class VxAutomatedErrorTesterTest : public testing::Test
{
protected:
    // The helper belongs to the tester class and not to one tester, so it would outlast the test.
    // It is saved before it is taken away, and the destructor puts it back.
    VxAutomatedErrorTesterTest() : m_previous_helper(VxAutomatedErrorTester::getTestHelper())
    {
        VxAutomatedErrorTester::setTestHelper(nullptr);
    }

    ~VxAutomatedErrorTesterTest() override
    {
        // The status line is process state as well, so its sub text is emptied for the tests that
        // follow.
        VX::Test::AutomatedTest::setTestStatusSubText("");
        VxAutomatedErrorTester::setTestHelper(m_previous_helper);
    }

    // The tester's log lines in order.
    std::vector<std::string> errorHandlingLines() const
    {
        // Searching backwards from position 0 is a prefix test: a line that has the text further
        // in is left out.
        std::vector<std::string> lines;
        for (const auto& text : m_log.texts())
            if (text.rfind("ErrorHandling. ", 0) == 0)
                lines.push_back(text);
        return lines;
    }

    Quorvin::Test::ScopedErrorHandlerOn m_errors;
    Quorvin::Test::LogCapture m_log;
    std::shared_ptr<VxAutomatedTestHelper> m_previous_helper;
};

// A pass that met a new location is followed by another one. With sites 1, 2, 3 and a failure
// ending the pass, pass 1 fails at 1, pass 2 gets past 1 and fails at 2, pass 3 fails at 3 and
// pass 4 gets through: four passes for three locations.
TEST_F(VxAutomatedErrorTesterTest, EveryNewLocationFailsOnceAndPassesRepeatUntilNoneIsNew)
{
    const std::vector<bool> allPass3{true, true, true};
    struct Row
    {
        const char* name;
        FakeOperation operation;
        // The expected result of each check, one list per pass; an empty inner list is a pass that
        // reached no check.
        std::vector<std::vector<bool>> outcomes;
        // The sites expected to be forced, in the order in which they are first reached.
        std::vector<int> testedSites;
    };
    const std::vector<Row> rows{
        {"no check: one pass", FakeOperation({}), {{}}, {}},
        {"three sites, the pass goes on after a failure", FakeOperation({1, 2, 3}), {{false, false, false}, allPass3}, {1, 2, 3}},
        {"three sites, a failure ends the pass: L + 1 passes",
         FakeOperation({1, 2, 3}, true),
         {{false}, {true, false}, {true, true, false}, allPass3},
         {1, 2, 3}},
        {"a site reached twice in a pass fails the first time only", FakeOperation({4, 5, 4}), {{false, false, true}, allPass3},
         {4, 5}},
        {"checks on the run's own thread are left alone", FakeOperation({1, 2}, false, true), {{true, true}}, {}},
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        m_log.clear();
        // A copy, because the rows are const and running the operation adds to its outcomes.
        FakeOperation operation = row.operation;
        std::vector<std::string> tested;
        {
            // The lambda refers to the local object, so the outcomes arrive there even if the
            // tester copies its callable.
            VxAutomatedErrorTester tester([&operation] { operation(); });
            tester.run();
            tested = tester.getTestedLocations();
        }

        EXPECT_EQ(operation.outcomes, row.outcomes);
        const std::set<int> distinctSites(operation.sites.begin(), operation.sites.end());
        // Each pass except the last has to find at least one new location. Sites 4, 5, 4 are two
        // distinct ones, which allows three passes; two are enough, as both are found in the
        // first.
        EXPECT_LE(operation.outcomes.size(), distinctSites.size() + 1);
        std::vector<std::string> expectedTested;
        std::vector<std::string> expectedLines;
        for (const int site : row.testedSites)
        {
            expectedTested.push_back("FakeOperation.cpp:" + std::to_string(site) + " --- VX::Fake::operate()");
            // The digest is taken from the very text in the location list, so a log line can be
            // matched to its location.
            expectedLines.push_back("ErrorHandling. Testing error at location:" + expectedTested.back()
                                    + ", Hash: " + VxAutomatedErrorTester::digestOf(expectedTested.back()));
        }
        // The count line is written for zero too: rows without a tested site expect this line and
        // no other.
        expectedLines.push_back("ErrorHandling. Number of tested errors: " + std::to_string(row.testedSites.size()));
        EXPECT_EQ(tested, expectedTested);
        EXPECT_EQ(errorHandlingLines(), expectedLines);
    }
}

// Work of the operation may still run on another thread after the last pass: a check it reaches once the count
// is logged must keep its real condition and stay out of the tester's list and log, or the count and the
// locations named would describe different errors.
TEST_F(VxAutomatedErrorTesterTest, ACheckAfterTheCountKeepsItsConditionAndIsNamedNowhere)
{
    FakeOperation operation({1});
    std::vector<std::string> tested;
    bool lateCheckPassed = false;
    {
        VxAutomatedErrorTester tester([&operation] { operation(); });
        tester.run();
        // The tester still exists here, so its hook has not been removed yet. Site 2 is new and
        // would have been forced during a pass; that it passes is due to run() having ended.
        std::thread([&lateCheckPassed] { lateCheckPassed = passesCheckAt(2); }).join();
        tested = tester.getTestedLocations();
    }

    EXPECT_TRUE(lateCheckPassed);
    EXPECT_EQ(tested, std::vector<std::string>{"FakeOperation.cpp:1 --- VX::Fake::operate()"});
    const auto lines = errorHandlingLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "ErrorHandling. Number of tested errors: 1");
    // One line for the forced error at site 1 and one for the count.
    EXPECT_EQ(lines.size(), 2u);
}

TEST_F(VxAutomatedErrorTesterTest, TheDigestIsTheMd5OfTheTextInLowerCaseHex)
{
    // The digest is part of each location's log line, so another algorithm or upper-case digits
    // would change those lines.
    EXPECT_EQ(VxAutomatedErrorTester::digestOf(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(VxAutomatedErrorTester::digestOf("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(VxAutomatedErrorTester::digestOf("The quick brown fox jumps over the lazy dog"),
              "9e107d9d372bb6826bd81d3542a419d6");
}

TEST_F(VxAutomatedErrorTesterTest, TheHookIsOnExactlyWhileATesterExistsAlsoWhenAPassThrows)
{
    using Hook = VX::ErrorHandling::VxConditionVerifierTestHook;
    // Checks on a thread of its own, because the hook leaves those on the run's thread alone and
    // would prove nothing there.
    const auto checkPassesOnAnotherThread = [] {
        bool passed = false;
        std::thread([&passed] { passed = passesCheckAt(7); }).join();
        return passed;
    };
    // A hook left on by an earlier test would make the results below meaningless.
    ASSERT_FALSE(Hook::isActive());

    bool activeDuringThePass = false;
    std::string statusDuringThePass;
    const auto throwingPass = [&] {
        activeDuringThePass = Hook::isActive();
        // The forced failure at site 8 is caught inside passesCheckAt; leaving the thread's
        // function, it would end the process.
        std::thread([] { passesCheckAt(8); }).join();
        // Read before the throw, while the tester still exists.
        statusDuringThePass = VX::Test::AutomatedTest::buildTestStatusLine();
        throw std::runtime_error("stopped");
    };
    // The tester is built inside the statement, so unwinding has destroyed it by the time the hook
    // is looked at again.
    EXPECT_THROW(
        {
            VxAutomatedErrorTester tester(throwingPass);
            tester.run();
        },
        std::runtime_error);

    EXPECT_TRUE(activeDuringThePass);
    // Every check the hook sees names its location on the status line.
    EXPECT_THAT(statusDuringThePass, testing::EndsWith(" | FakeOperation.cpp:8 --- VX::Fake::operate()"));
    EXPECT_FALSE(Hook::isActive());
    // Site 7 has not been reached before, so a hook still at work would force it to fail.
    EXPECT_TRUE(checkPassesOnAnotherThread());
}

using ErrorHandlingGroupTest = Quorvin::Test::AutomatedRun::AutomatedTestRunTest;

TEST_F(ErrorHandlingGroupTest, TheGroupGivesBackStopOnErrorAndItem23HoweverItsStepsEnd)
{
    // Item 23 would make every forced error end the application; the group holds it off while it runs.
    std::optional<VX::Config::VxConfigManager> configManager;
    // The test makes its own manager when the item is missing, and the optional keeps it until the
    // test ends.
    if (VX::Config::getConfigItem<VX::Config::VxConfigItemId::UnattendedMode>() == nullptr)
        configManager.emplace();
    // Looked up again, since the first look-up may have come before the manager existed.
    auto* unattended = VX::Config::getConfigItem<VX::Config::VxConfigItemId::UnattendedMode>();
    ASSERT_NE(unattended, nullptr);
    const bool previousUnattended = unattended->get();
    unattended->set(true, 0, 0);
    auto* mock = m_test_manager->getUserInteractionMock();
    const auto previousHelper = VxAutomatedErrorTester::getTestHelper();

    struct Row
    {
        const char* name;
        std::vector<VX::Test::Util::VxTestingDataFiles> dataSets;
        // NotSet stands for a run that throws nothing.
        ErrorCode::Value thrown;
    };
    // Without data sets no step runs; with one, the missing helper fails the first step before it starts.
    const std::vector<Row> rows{{"no data set", {}, ErrorCode::NotSet},
                                {"a data set but no helper", {VX::Test::Util::TestData::oneShort},
                                 ErrorCode::Test::AutomatedTestFailed}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        m_log.clear();
        VX::Test::AutomatedTest::VxAutomatedTestCases_ErrorHandling group;
        auto parameters = customRun({TestCasesId::ErrorHandling});
        parameters->m_test_data_sets = row.dataSets;

        EXPECT_EQ(Quorvin::Test::errorCodeThrownBy([&] { group.runTestCases(parameters); }), row.thrown);

        // Zero for the failing row as well: its error comes before a command is counted.
        EXPECT_EQ(m_factory->getTestCaseExecutor()->getExecutionCount(), 0);
        // One row ends normally and the other by an exception, so both settings must come back on
        // either way out.
        EXPECT_TRUE(mock->isStopOnError());
        EXPECT_TRUE(unattended->get());
        EXPECT_FALSE(VX::ErrorHandling::VxConditionVerifierTestHook::isActive());
        // No tester got as far as its count in either row.
        EXPECT_FALSE(m_log.contains("ErrorHandling. Number of tested errors"));
    }
    unattended->set(previousUnattended, 0, 0);
    VxAutomatedErrorTester::setTestHelper(previousHelper);
}
} // namespace
