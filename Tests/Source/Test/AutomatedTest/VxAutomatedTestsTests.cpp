/*
 * Tests how an automated test run starts, picks its groups, stops and reports its end, with
 * recorded message boxes and shut-downs in place of real ones. Most tests build a VxAutomatedTests
 * from fakeServices, whose callback stands in for each test group, start it with runTest, wait
 * with waitForReport, and then read the recorder, the log and the test manager's switches. The
 * callback runs on the run's own thread while the test's thread pumps messages. The stop request
 * is static state shared between runs, so tests that raise it must mind what they leave behind.
 * The last test calls the steps of a test case directly, without a run.
 */
#include "AutomatedTestRunFixture.h"

#include "Infrastructure/ErrorHandler/VxErrorData.h"
#include "Infrastructure/ErrorHandler/VxErrorDataTypes.h"
#include "Infrastructure/ErrorHandler/VxException.h"
#include "Test/AutomatedTest/TestCommands/VxTestCommand.h"
#include "Test/AutomatedTest/VxAutomatedTestCaseExecutor.h"
#include "Test/AutomatedTest/VxAutomatedTestCasesRegistry.h"
#include "Test/Mockups/VxUserInteractionMock.h"
#include "Test/Utilities/VxTestVerify.h"

#include <algorithm>
#include <condition_variable>
#include <ctime>
#include <stdexcept>
#include <thread>
#include <typeinfo>

namespace
{
using Quorvin::Test::AutomatedRun::AutomatedTestRunTest;
using Quorvin::Test::AutomatedRun::FakeTestCases;
using Quorvin::Test::AutomatedRun::RunReportRecorder;
using Quorvin::Test::AutomatedRun::TestCasesId;
using Quorvin::Test::AutomatedRun::TestType;
using Quorvin::Test::AutomatedRun::VxTestExecutionParameters;
using VX::Lifecycle::ApplicationExitCode;
using VX::Test::AutomatedTest::VxAutomatedTests;

// Its type matters as well as its text: the expected report contains the typeid name of this class
// followed by the description "broken part".
class RunBrokenPartException : public VX::ErrorHandling::VxException
{
public:
    RunBrokenPartException() : VxException("broken part") {}
};

// A command that needs no application: what the executor does around it is what counts.
class RunQuietTestCommand : public VX::Test::AutomatedTest::VxTestCommand<VX::Test::AutomatedTest::VxTestCommandId::NewProject>
{
public:
    void execute() {}
};

// One way for a run to end and the report expected for it. The same row serves a run from the
// dialog and one from the command line.
struct RunOutcomeCase
{
    // Goes into the trace message, so a failing check tells which row it belongs to.
    const char* name;
    // Throws what ends the run; answers the public text of the record it raised.
    std::function<std::string()> raise;
    ApplicationExitCode exitCode;
    // The fixed first part of the error text. It is empty for the normal end, which has nothing to
    // find in the log.
    std::string text;
    // Compared only for runs from the dialog, since a command line run must show no box.
    std::string title;
    // True where the report continues with a line break and the record's public text, which the
    // test works out at run time instead of spelling it out in the table.
    bool appendsPublicText;
};

// Kind is named by the caller and Values are deduced, so one helper raises any record type
// whatever its arguments. The call is expected to leave by an exception; the return only gives the
// lambdas the std::string result that RunOutcomeCase::raise requires.
template <typename Kind, typename... Values>
std::string raiseRunRecord(Values... values)
{
    VX::ErrorHandling::VxErrorHandler::setErrorAndThrow<Kind>(VX_SOURCE_LOCATION(), values...);
    return {};
}

// The public text of the record a raise carries: the raise runs once more outside the run.
std::string publicTextOfRunRaise(const std::function<std::string()>& raise)
{
    // Only a VxError carries a record. An error without data, another exception or a normal return
    // gives an empty string. Side effects of the raise stay: the "stop" row leaves the stop
    // request set, and the caller has to clear it.
    try
    {
        raise();
    }
    catch (const VX::ErrorHandling::VxError& error)
    {
        return error.getErrorData() != nullptr ? error.getErrorData()->getPublicText() : std::string();
    }
    catch (...)
    {
    }
    return {};
}

// Builds the expectations for each kind of end. Exception type names come from typeid because
// their spelling depends on the compiler. The two standard titles differ: ends that carry a record
// use the general title, while the other exceptions name their kind in it.
std::vector<RunOutcomeCase> runOutcomeCases()
{
    const std::string general = "Automated tests";
    return {
        {"normal end", [] { return std::string(); }, ApplicationExitCode::Success, "", general, false},
        {"stop",
         [] {
             // The request is set before the record is raised, so the run ends with both the flag
             // and the exception of a user's stop.
             VxAutomatedTests::setStopRequested(true);
             return raiseRunRecord<VX::ErrorHandling::VxErrorData_TestsStopped>();
         },
         ApplicationExitCode::UserStopped, "Automated tests stopped by user.", general, true},
        {"failed verification", [] { return raiseRunRecord<VX::ErrorHandling::VxErrorData_FunctionalityTestFailed>(); },
         ApplicationExitCode::AutomatedTestFailed, "Automated test verification failed.", general, true},
        {"failed verification naming its check",
         [] {
             // The failed check has to throw by itself. Its name and both values must reach the
             // report, giving "Failed check: side count (expected: 2, actual: 3)" after the
             // general sentence.
             VX::Test::Util::VxTestVerify::verify(false, "side count", "2", "3");
             return std::string();
         },
         ApplicationExitCode::AutomatedTestFailed,
         "Automated test verification failed. Failed check: side count (expected: 2, actual: 3)", general, true},
        {"assertion", [] { return raiseRunRecord<VX::ErrorHandling::VxErrorData_Assert>(std::string("Assert in x")); },
         ApplicationExitCode::AssertionFailed, "Assertion failed in automated test.", general, true},
        {"other error", [] { return raiseRunRecord<VX::ErrorHandling::VxErrorData_FileNotFound>(std::string("/no/file.wav")); },
         ApplicationExitCode::VxError, "VxError exception thrown.", general, true},
        {"VxException", []() -> std::string { throw RunBrokenPartException(); }, ApplicationExitCode::VxException,
         "A VxException occurred while running the test cases\n" + std::string(typeid(RunBrokenPartException).name())
             + "\nDesc:broken part",
         "Error in automated tests (VxException)", false},
        {"std::exception", []() -> std::string { throw std::runtime_error("worn stylus"); },
         ApplicationExitCode::StdException,
         "A std::exception occurred while running the test cases\n" + std::string(typeid(std::runtime_error).name())
             + "\nDesc:worn stylus",
         "Error in automated tests (std::exception)", false},
        {"anything else", []() -> std::string { throw 7; }, ApplicationExitCode::UnknownError,
         "An general error occurred while running the test cases.", "Error in automated tests (Unknown exception)",
         false},
    };
}

using AutomatedTestsTest = AutomatedTestRunTest;

// Runs each row twice, first as from the dialog and then as from the command line. The dialog must
// produce exactly one box and no shut-down, the command line exactly one shut-down and no box.
TEST_F(AutomatedTestsTest, WhatEndsARunGivesItsExitCodeTextAndTitleFromTheDialogAndFromTheCommandLine)
{
    for (const auto& row : runOutcomeCases())
    {
        for (const bool fromCommandLine : {false, true})
        {
            SCOPED_TRACE(std::string(row.name) + (fromCommandLine ? " from the command line" : " from the dialog"));
            // A fresh recorder and an empty log for each pass keep the counts of exactly one
            // report valid and stop a text from an earlier row from satisfying this one.
            m_recorder = std::make_unique<RunReportRecorder>();
            m_log.clear();
            auto expectedText = row.text;
            if (row.appendsPublicText)
            {
                // For the "other error" row this gives "VxError exception thrown.", a line break,
                // and a public text that must contain /no/file.wav.
                const auto publicText = publicTextOfRunRaise(row.raise);
                if (row.exitCode == ApplicationExitCode::VxError)
                    EXPECT_NE(publicText.find("/no/file.wav"), std::string::npos) << "the record's own text follows";
                expectedText += "\n" + publicText;
                // The extra raise of the "stop" row has set the static request; clearing it keeps
                // the run below from starting with a stop left over.
                VxAutomatedTests::setStopRequested(false);
            }
            VxAutomatedTests tests(fakeServices([&row](TestCasesId) { row.raise(); }));
            auto parameters = customRun({TestCasesId::Custom}, fromCommandLine);
            // Hiding the bar for the run gives the later check that it is shown again something to
            // prove.
            parameters->m_show_progress_bar = false;
            ASSERT_TRUE(tests.runTest(parameters));
            ASSERT_TRUE(waitForReport(tests));

            // A stop by the user is not a failure: it gets the information icon and a short text
            // of its own, although its exit code differs from Success.
            const bool failed = row.exitCode != ApplicationExitCode::Success
                                && row.exitCode != ApplicationExitCode::UserStopped;
            if (fromCommandLine)
            {
                ASSERT_EQ(m_recorder->shutDowns.size(), 1u);
                EXPECT_TRUE(m_recorder->boxes.empty());
                EXPECT_EQ(m_recorder->shutDowns[0].exitCode, row.exitCode);
                EXPECT_EQ(m_recorder->shutDowns[0].reason, "FunctionalityTestCommandLine");
                EXPECT_TRUE(m_recorder->shutDowns[0].forced);
                if (!expectedText.empty())
                    EXPECT_TRUE(m_log.contains(expectedText)) << "the error text is logged";
                EXPECT_TRUE(m_test_manager->isAutomatedTestingActive()) << "testing to the end: no real prompt";
            }
            else
            {
                ASSERT_EQ(m_recorder->boxes.size(), 1u);
                EXPECT_TRUE(m_recorder->shutDowns.empty());
                const auto& box = m_recorder->boxes[0];
                EXPECT_EQ(box.title, row.title);
                EXPECT_TRUE(box.forced);
                EXPECT_EQ(box.icon, failed ? juce::MessageBoxIconType::WarningIcon : juce::MessageBoxIconType::InfoIcon);
                // For a stopped run the box says only "Test stopped by user."; the longer text
                // with the public text is looked for only in the log of the command line run.
                const std::string expectedBox = failed ? expectedText
                                                : row.exitCode == ApplicationExitCode::UserStopped
                                                    ? "Test stopped by user."
                                                    : "All automated tests finished.";
                EXPECT_EQ(box.text, expectedBox);
                EXPECT_FALSE(m_test_manager->isAutomatedTestingActive());
            }
            EXPECT_TRUE(m_test_manager->isShowProgressBar()) << "the progress bar is back after any end";
            EXPECT_EQ(m_recorder->resumes, 1);
            // A command line run leaves testing active to its end, and the "stop" row leaves its
            // request set. Both are put back by hand so the next pass starts from the same state.
            m_test_manager->setAutomatedTestingActive(false);
            VxAutomatedTests::setStopRequested(false);
        }
    }
}

TEST_F(AutomatedTestsTest, AllTestsRunsTheElevenGroupsInSuiteOrderAndFunctionalityTestOnlyItsGroup)
{
    std::mutex mutex;
    std::vector<TestCasesId> ran;
    // Each group ands its own observation into this flag, so a single group that sees the progress
    // bar turns it false for good. The size check on the list proves that groups really ran.
    bool progressBarHidden = true;
    VxAutomatedTests tests(fakeServices([&](TestCasesId id) {
        const std::lock_guard<std::mutex> lock(mutex);
        ran.push_back(id);
        progressBarHidden = progressBarHidden && !m_test_manager->isShowProgressBar();
    }));

    auto allTests = std::make_shared<VxTestExecutionParameters>(TestType::AllTests);
    allTests->m_show_progress_bar = false;
    // The first run is started by message rather than by runTest, which shows that the object
    // reacts to the message. The message is asynchronous, so the next line waits until the run is
    // either going or already reported; a quick run might end before isRunning is seen as true.
    VxMessageHandler::postMessageAsync(VxMessageHandler::createMessage<VxMessageRunTest>(allTests));
    ASSERT_TRUE(pumpUntil([&] { return tests.isRunning() || m_recorder->reports() > 0; }));
    ASSERT_TRUE(waitForReport(tests));
    EXPECT_EQ(ran, VX::Test::AutomatedTest::VxAutomatedTestCasesRegistry::getAllTestsOrder());
    EXPECT_EQ(ran.size(), 11u);
    EXPECT_TRUE(progressBarHidden);
    EXPECT_TRUE(m_test_manager->isShowProgressBar());
    EXPECT_TRUE(m_log.contains("Running test case : Internal"));
    EXPECT_TRUE(m_log.contains("Test suite started : AllTests"));
    EXPECT_TRUE(m_log.contains("Test case execution time (ms): "));
    EXPECT_TRUE(m_log.contains("Test suite execution time (ms): "));
    EXPECT_FALSE(m_log.contains("Scheduled test case : "));
    EXPECT_EQ(m_new_projects.load(), 1) << "the end leaves a new empty project";
    ASSERT_EQ(m_recorder->boxes.size(), 1u);
    EXPECT_EQ(m_recorder->boxes[0].text, "All automated tests finished.");

    ran.clear();
    m_log.clear();
    ASSERT_TRUE(tests.runTest(std::make_shared<VxTestExecutionParameters>(TestType::FunctionalityTest)));
    // The recorder is kept from the first run, so the wait is for the second report in total.
    ASSERT_TRUE(waitForReport(tests, 2));
    EXPECT_EQ(ran, std::vector<TestCasesId>{TestCasesId::FunctionalityTest});
    EXPECT_FALSE(m_log.contains("Scheduled test case : "));
}

TEST_F(AutomatedTestsTest, ACustomRunRunsTheChosenGroupsInTheirOrderTwiceWhenChosenTwiceAndSkipsIdsWithoutAGroup)
{
    std::mutex mutex;
    std::vector<TestCasesId> ran;
    VxAutomatedTests tests(fakeServices([&](TestCasesId id) {
        const std::lock_guard<std::mutex> lock(mutex);
        ran.push_back(id);
    }));
    // Of the five ids, Unknown and 42 have no group and are dropped without ending the run.
    // Presets, TrackProcessing and Presets remain: order and duplicates are kept.
    ASSERT_TRUE(tests.runTest(customRun({TestCasesId::Presets, TestCasesId::Unknown, TestCasesId::TrackProcessing,
                                         static_cast<TestCasesId>(42), TestCasesId::Presets})));
    ASSERT_TRUE(waitForReport(tests));

    EXPECT_EQ(ran, (std::vector<TestCasesId>{TestCasesId::Presets, TestCasesId::TrackProcessing, TestCasesId::Presets}));
    const auto texts = m_log.texts();
    std::vector<std::string> scheduled;
    // Each entry is cut from the start of the phrase, so whatever the log puts before it does not
    // affect the comparison.
    for (const auto& text : texts)
        if (text.find("Scheduled test case : ") != std::string::npos)
            scheduled.push_back(text.substr(text.find("Scheduled test case : ")));
    EXPECT_EQ(scheduled, (std::vector<std::string>{"Scheduled test case : Presets",
                                                   "Scheduled test case : TrackProcessing",
                                                   "Scheduled test case : Presets"}));
    const auto firstRunning = std::find_if(texts.begin(), texts.end(), [](const std::string& text) {
        return text.find("Running test case : ") != std::string::npos;
    });
    const auto lastScheduled = std::find_if(texts.rbegin(), texts.rend(), [](const std::string& text) {
        return text.find("Scheduled test case : ") != std::string::npos;
    });
    // The base of a reverse iterator points one past the element it found, hence the 1 added on
    // the other side. With the last scheduled entry at index 3 and the first running one at 4,
    // this compares 4 < 5; were the running entry at 2, 4 < 3 would fail. So all scheduling must
    // be logged before the first group runs.
    EXPECT_LT(std::distance(texts.begin(), lastScheduled.base()), std::distance(texts.begin(), firstRunning) + 1);
    ASSERT_EQ(m_recorder->boxes.size(), 1u);
    EXPECT_EQ(m_recorder->boxes[0].text, "All automated tests finished.");
}

TEST_F(AutomatedTestsTest, ALoopRunRepeatsItsGroupsUntilStopTestAndEndsAsStoppedByTheUser)
{
    std::atomic<int> passes{0};
    auto executor = m_factory->getTestCaseExecutor();
    auto services = fakeServices([&](TestCasesId id) {
        // Running a command gives the executor a point at which it can notice the stop; the group
        // itself never looks at the request.
        executor->runTest<RunQuietTestCommand>();
        // Only Settings advances the counter, so it counts passes and not groups. The stop is
        // posted in the third pass but takes effect only once its message is handled, and more
        // passes may begin before that; hence the check for at least 3.
        if (id == TestCasesId::Settings && ++passes == 3)
            VxMessageHandler::postEmptyMessageAsync<VxMessageId::StopTest, 0>();
    });
    // Whether the stop comes during a pass or between two, a command of the executor meets it.
    services.m_new_project = [executor] { executor->runTest<RunQuietTestCommand>(); };
    VxAutomatedTests tests(services);
    auto parameters = customRun({TestCasesId::Settings, TestCasesId::Playback}, true);
    parameters->m_loop_mode = true;
    ASSERT_TRUE(tests.runTest(parameters));
    ASSERT_TRUE(waitForReport(tests));

    ASSERT_EQ(m_recorder->shutDowns.size(), 1u);
    EXPECT_EQ(m_recorder->shutDowns[0].exitCode, ApplicationExitCode::UserStopped);
    EXPECT_GE(passes.load(), 3);
    EXPECT_TRUE(m_log.contains("Signal to stop tests. Stopping... "));
    EXPECT_TRUE(m_log.contains("Automated tests stopped by user."));
}

TEST_F(AutomatedTestsTest, ALoopRunWithNothingScheduledIdlesBetweenPassesUntilStopTest)
{
    // Measures the processor time of the whole process, so the run's thread is included as well as
    // the one taking the measurement.
    const auto processorTime = [] {
        timespec now{};
        ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
        return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
    };
    VxAutomatedTests tests(fakeServices([](TestCasesId) { ADD_FAILURE() << "nothing is scheduled"; }));
    // Unknown has no group, so the loop repeats an empty schedule.
    auto parameters = customRun({TestCasesId::Unknown}, true);
    parameters->m_loop_mode = true;
    ASSERT_TRUE(tests.runTest(parameters));
    // Starts measuring only once the run has made testing active.
    ASSERT_TRUE(pumpUntil([&] { return m_test_manager->isAutomatedTestingActive(); }));

    const auto processorStart = processorTime();
    const auto wallStart = std::chrono::steady_clock::now();
    juce::MessageManager::getInstance()->runDispatchLoopUntil(1000);
    const auto processor = processorTime() - processorStart;
    const auto wall = std::chrono::steady_clock::now() - wallStart;
    // Over a window of about 1000 ms the limit is about 250 ms of processor time. A thread
    // spinning through empty passes would use close to the full 1000 ms and fail.
    EXPECT_LT(processor, wall / 4) << "the empty passes must not take a core";
    EXPECT_TRUE(tests.isRunning());

    VxMessageHandler::postEmptyMessageAsync<VxMessageId::StopTest, 0>();
    EXPECT_TRUE(waitForReport(tests)) << "the stop ends the loop";
}

TEST_F(AutomatedTestsTest, ASetUpThatFailsEndsTheRunWithoutTouchingTheProjectAndRestoresTheSwitches)
{
    auto services = fakeServices([](TestCasesId) { ADD_FAILURE() << "no group runs after a failed set-up"; });
    // Replaces the test data check with one that throws, so the run ends before its first group.
    services.m_check_test_data = [](const VxTestExecutionParameters&) {
        VX::ErrorHandling::VxErrorHandler::setErrorAndThrow<VX::ErrorHandling::VxErrorData_FileNotFound>(
            VX_SOURCE_LOCATION(), std::string("/no/test/data/tones.wav"));
    };
    VxAutomatedTests tests(services);
    auto parameters = customRun({TestCasesId::Dialogs});
    parameters->m_show_progress_bar = false;
    ASSERT_TRUE(tests.runTest(parameters));
    ASSERT_TRUE(waitForReport(tests));

    ASSERT_EQ(m_recorder->boxes.size(), 1u);
    // Searching backwards from position 0 can match only at the very start, so this checks the
    // prefix and leaves the record's own text after it open.
    EXPECT_EQ(m_recorder->boxes[0].text.rfind("VxError exception thrown.\n", 0), 0u);
    EXPECT_EQ(m_new_projects.load(), 0) << "the user's project stays when no group ran";
    EXPECT_FALSE(m_test_manager->isAutomatedTestingActive()) << "the mock no longer answers the user's prompts";
    EXPECT_TRUE(m_test_manager->isShowProgressBar());
    EXPECT_EQ(m_recorder->resumes, 1);
}

TEST_F(AutomatedTestsTest, QuittingDuringARunStopsItAndWaitsForItsThreadAndASecondRunIsRefusedMeanwhile)
{
    std::mutex mutex;
    std::condition_variable entered;
    bool inGroup = false;
    std::atomic<bool> leftGroup{false};
    {
        // The inner scope destroys the object while its group is still busy. The group leaves its
        // loop only on a stop request, so the destructor must raise that request and then wait for
        // the thread. The captured variables are declared outside the scope and therefore outlive
        // the thread that uses them.
        VxAutomatedTests tests(fakeServices([&](TestCasesId) {
            {
                const std::lock_guard<std::mutex> lock(mutex);
                inGroup = true;
            }
            entered.notify_all();
            while (!VxAutomatedTests::isStopRequested())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            leftGroup = true;
        }));
        ASSERT_TRUE(tests.runTest(customRun({TestCasesId::Playback})));
        {
            std::unique_lock<std::mutex> lock(mutex);
            // The group must be inside its loop before the second run is tried. The predicate
            // covers a group that entered before this wait began, and the time limit keeps a run
            // that never starts from blocking the test.
            ASSERT_TRUE(entered.wait_for(lock, std::chrono::seconds(10), [&] { return inGroup; }));
        }
        EXPECT_FALSE(tests.runTest(customRun({TestCasesId::Presets}))) << "one run at a time";
        EXPECT_TRUE(m_log.contains("An automated test run is in progress: the new run is refused."));
    }
    EXPECT_TRUE(leftGroup.load()) << "the run ended before its receiver went away";
    // The report may arrive after the object is gone, so the wait asks the recorder directly.
    ASSERT_TRUE(pumpUntil([&] { return m_recorder->reports() == 1; }));
    EXPECT_EQ(m_recorder->boxes[0].text, "Test stopped by user.");
}

TEST_F(AutomatedTestsTest, TheNestingCountGuardsTheNewProjectAndComesDownAlsoWhenTheEndsNewProjectFails)
{
    using VX::Test::AutomatedTest::VxAutomatedTestCasesBase;
    m_test_manager->setAutomatedTestingActive(true);
    // Starts from a different answer, so the 2 found below can only have been set by preSteps.
    m_test_manager->getUserInteractionMock()->setSaveProjectAnswer(1);
    FakeTestCases outer(TestCasesId::Presets, [](TestCasesId) {});
    const VxSourceLocationInfo location("file.cpp", 1, "VX::Test::AutomatedTest::VxAutomatedTestCases_Presets::apply");
    // Answers true only for a VxError whose record has the stop code. Another VxError, one without
    // data, or a step that returns normally gives false; exceptions of other types pass through.
    const auto stoppedError = [](const std::function<void()>& step) {
        try
        {
            step();
        }
        catch (const VX::ErrorHandling::VxError& error)
        {
            return error.getErrorData() != nullptr
                   && error.getErrorData()->getErrorCode() == VX::ErrorHandling::ErrorCode::Test::FlowControl_TestsStopped;
        }
        return false;
    };

    // With a stop pending the first command raises the stop and every later one returns at once.
    VxAutomatedTests::setStopRequested(true);
    // The stop interrupts the initialisation, so the count must still be 0: a preSteps that throws
    // has no matching postSteps to bring it down.
    EXPECT_TRUE(stoppedError([&] { outer.preSteps(location); }));
    EXPECT_EQ(m_test_manager->getUserInteractionMock()->getSaveProjectAnswer(), 2) << "No to the save question";
    EXPECT_EQ(VxAutomatedTestCasesBase::getNestingCount(), 0);

    m_log.clear();
    // The same executor has already raised the stop, so this call completes. The count goes from 0
    // to 1 with the initialisation logged, then from 1 to 2 without it, and postSteps takes it
    // back to 1.
    outer.preSteps(location);
    EXPECT_EQ(VxAutomatedTestCasesBase::getNestingCount(), 1);
    EXPECT_TRUE(m_log.contains("Initialising for test VX::Test::AutomatedTest::VxAutomatedTestCases_Presets::apply"));
    m_log.clear();
    outer.preSteps(location);
    EXPECT_EQ(VxAutomatedTestCasesBase::getNestingCount(), 2);
    EXPECT_FALSE(m_log.contains("Initialising for test")) << "an inner test case works in the outer one's project";
    outer.postSteps(location);
    EXPECT_EQ(VxAutomatedTestCasesBase::getNestingCount(), 1);
    EXPECT_TRUE(m_log.contains("De-Initialising for test VX::Test::AutomatedTest::VxAutomatedTestCases_Presets::apply"));

    // A group with a new executor meets the stop in its end step: the count comes down all the same.
    makeFactory();
    // The count is shared by all test cases: outer left it at 1, and the end step of this other
    // object brings it to 0 even though that step throws.
    FakeTestCases other(TestCasesId::Settings, [](TestCasesId) {});
    EXPECT_TRUE(stoppedError([&] { other.postSteps(location); }));
    EXPECT_EQ(VxAutomatedTestCasesBase::getNestingCount(), 0);
    m_test_manager->setAutomatedTestingActive(false);
}
} // namespace
