/*
 * Checks the status line shown while automated tests run, both as the text built on request and as
 * the messages that reach the message thread. The setters change values shared by the whole
 * process, and a line is posted only while testing is active and a test is named, apart from the
 * blank line. A line consists of a message number, the state, the step and the test name, joined
 * by three spaces, with an optional sub-text after a bar. The tests collect the posted lines
 * through linesOf, which delivers older messages first, so that a result holds just the lines of
 * its own action.
 */
#include "AutomatedTestHelperFixture.h"

#include "Infrastructure/ThreadPool/VxThreadPoolApplicationMessages.h"
#include "Test/VxProgressTestStatus.h"
#include "Test/AutomatedTest/VxTestStatus.h"
#include "Test/VxITestManager.h"
#include "Support/RegexText.h"

#include <gmock/gmock.h>

#include <atomic>
#include <memory>
#include <thread>
#include <string>
#include <utility>
#include <vector>

namespace Status = VX::Test::AutomatedTest;

namespace
{
// Records the status lines that reach the message thread.
class StatusLineRecorder
{
public:
    // The callback is registered under this object's address and removed under the same one. That
    // is why the recorder cannot be copied: a copy would remove a registration it never made.
    StatusLineRecorder() { VxMessageHandler::registerMessageCallback(this, &StatusLineRecorder::onLine); }
    ~StatusLineRecorder() { VxMessageHandler::unregisterReceiver(this); }
    StatusLineRecorder(const StatusLineRecorder&) = delete;
    StatusLineRecorder& operator=(const StatusLineRecorder&) = delete;

    std::vector<std::pair<std::string, double>> lines;

private:
    void onLine(const VxMessageUpdateStatusInfo& message)
    {
        // Text and progress are stored as one pair, so a test can tell which value was sent with
        // which line.
        const auto& payload = message.getPayload();
        lines.emplace_back(payload.getText(), payload.getValue());
    }
};

// The line without its leading message number, which is whatever was delivered last.
std::string statusLineAfterNumber(const std::string& line)
{
    // Turns "17   DiscLayout   Step(1)" into "DiscLayout   Step(1)". A line without a number comes
    // back wrapped in a marker, so the comparison fails and still shows the whole line.
    return Quorvin::Test::regexGroup(line, "^[0-9]+   (.*)$", 1).value_or("<no number: " + line + ">");
}
} // namespace

// The status values live for the whole process: each test starts from the initial ones and leaves them so.
class VxTestStatusTest : public Quorvin::Test::AutomatedTestHelperFixture
{
protected:
    void SetUp() override
    {
        AutomatedTestHelperFixture::SetUp();
        // A failed ASSERT in the base SetUp only leaves that function, so it has to be asked for
        // here before the application is used.
        if (HasFatalFailure())
            return;
        m_manager = InterfaceManager::getTypedInterface<VX::Test::VxITestManager>();
        resetStatusValues();
        m_recorder = std::make_unique<StatusLineRecorder>();
    }

    void TearDown() override
    {
        // The manager is null when SetUp ended early. Testing is switched off before the values
        // are reset, so that the reset does not post lines for a test that is over.
        if (m_manager != nullptr)
            m_manager->setAutomatedTestingActive(false);
        resetStatusValues();
        // The recorder was made last and goes first, before the base fixture tears down what it is
        // registered with.
        m_recorder.reset();
        AutomatedTestHelperFixture::TearDown();
    }

    static void resetStatusValues()
    {
        Status::setTestStatusTestName("");
        // There is no separate reset for the sub-text: setting a step empties it. The state -1 is
        // shown as Invalid, and hidden progress is sent as -1.0.
        Status::setTestStepStatus("");
        Status::hideTestProgress();
        Status::setTestStatusDisplayedState(-1);
    }

    // The lines posted by the action, once delivered.
    std::vector<std::pair<std::string, double>> linesOf(const std::function<void()>& action)
    {
        // Messages still under way from earlier calls are delivered and thrown away first. The
        // second settle delivers those of the action, as they arrive only when messages are
        // processed.
        settle();
        m_recorder->lines.clear();
        action();
        settle();
        return m_recorder->lines;
    }

    VX::Test::VxITestManager* m_manager = nullptr;
    std::unique_ptr<StatusLineRecorder> m_recorder;
};

TEST_F(VxTestStatusTest, TheLineShowsStateStepTestAndSubTextWithTheProgress)
{
    // One row holds the five values that are set and the line expected from them, without its
    // number.
    struct Case
    {
        int state;
        std::string step;
        std::string name;
        std::string subText;
        double progress;
        std::string expected;
    };
    // Traced for the first row: the leading scope VX::Test::AutomatedTest:: is cut, then the
    // prefix VxAutomatedTestCases_, which leaves Presets::loadPreset. States without a name, such
    // as 7 and -2, give an empty text but keep the separator, so the line starts with three
    // spaces. An empty step likewise leaves six spaces between Invalid and the name.
    const std::vector<Case> cases = {
        {0, "AddFiles(3)", "VX::Test::AutomatedTest::VxAutomatedTestCases_Presets::loadPreset", "", -1.0,
         "DiscLayout   AddFiles(3)   Presets::loadPreset"},
        {3, "SaveProject(12)", "VX::Test::AutomatedTest::VxAutomatedTestCases_Presets::loadPreset", "side 2 of 4", 0.5,
         "TracksProcessing   SaveProject(12)   Presets::loadPreset | side 2 of 4"},
        {-1, "", "VX::Test::AutomatedTest::Custom::one", "", 25.0, "Invalid      Custom::one"},
        {4, "Step(1)", "shortName", "", 0.0, "NumElements   Step(1)   shortName"},
        {7, "Step(1)", "shortName", "", 0.0, "   Step(1)   shortName"},
        {-2, "Step(1)", "shortName", "", 0.0, "   Step(1)   shortName"},
        // The scope is cut only at the start; the group prefix only after the scope.
        {0, "Step(2)", "Outer::VX::Test::AutomatedTest::VxAutomatedTestCases_Presets::x", "", 0.0,
         "DiscLayout   Step(2)   Outer::VX::Test::AutomatedTest::VxAutomatedTestCases_Presets::x"},
        {0, "Step(2)", "VxAutomatedTestCases_Presets::x", "", 0.0, "DiscLayout   Step(2)   Presets::x"},
        // Not longer than 24 characters: kept whole.
        {0, "Step(2)", "VX::Test::AutomatedTest:", "", 0.0, "DiscLayout   Step(2)   VX::Test::AutomatedTest:"},
    };
    m_manager->setAutomatedTestingActive(true);
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.expected);
        // The step has to be set before the sub-text, because a new step empties it. Values of the
        // previous row are all overwritten.
        const auto lines = linesOf([&] {
            Status::setTestStatusDisplayedState(testCase.state);
            Status::setTestStepStatus(testCase.step);
            Status::setTestStatusTestName(testCase.name);
            Status::setTestStatusSubText(testCase.subText);
            Status::setTestProgress(testCase.progress);
        });
        // Name, sub-text and progress each report (and the step too, once a name is set).
        ASSERT_GE(lines.size(), 3u);
        // Only the last line is compared, since the ones before it were posted while some values
        // still came from the previous row.
        EXPECT_EQ(statusLineAfterNumber(lines.back().first), testCase.expected);
        EXPECT_EQ(lines.back().second, testCase.progress);
        EXPECT_EQ(statusLineAfterNumber(Status::buildTestStatusLine()), testCase.expected);
    }
}

TEST_F(VxTestStatusTest, NothingIsPostedWhileTestingIsInactiveOrNoTestIsNamed)
{
    // Goes through setters and refresh calls alike, so one call checks that none of them posts a
    // line under the given conditions.
    const auto setters = [] {
        Status::setTestStepStatus("AddFiles(1)");
        Status::setTestStatusSubText("sub");
        Status::setTestProgress(10.0);
        Status::refreshTestStatus();
        Status::refreshTestStatusState();
    };
    // Active, but before the first test is named.
    m_manager->setAutomatedTestingActive(true);
    EXPECT_TRUE(linesOf(setters).empty());
    // A name that is the scope alone leaves no name.
    EXPECT_TRUE(linesOf([] { Status::setTestStatusTestName("VX::Test::AutomatedTest::"); }).empty());

    // Now a test is named but testing is inactive, which shows that each of the two conditions
    // blocks the lines by itself.
    m_manager->setAutomatedTestingActive(false);
    EXPECT_TRUE(linesOf([&] {
                    Status::setTestStatusTestName("VX::Test::AutomatedTest::Group::test");
                    setters();
                }).empty());

    // The blank line goes out in any case and leaves the values as they are.
    for (const bool active : {false, true})
    {
        m_manager->setAutomatedTestingActive(active);
        const auto lines = linesOf([] { Status::clearTestStatus(); });
        ASSERT_EQ(lines.size(), 1u) << active;
        EXPECT_EQ(lines[0], (std::pair<std::string, double>{" ", 200.0}));
    }
    // The values were stored although no line was posted: step, name and sub-text from the
    // inactive run are all there. EndsWith leaves the number and the state out of the comparison.
    EXPECT_THAT(Status::buildTestStatusLine(), testing::EndsWith("AddFiles(1)   Group::test | sub"));
}

TEST_F(VxTestStatusTest, ANewStepEmptiesTheSubTextAndProgressValuesAreSentWithTheNextLine)
{
    m_manager->setAutomatedTestingActive(true);
    Status::setTestStatusTestName("VX::Test::AutomatedTest::Group::test");
    Status::setTestStepStatus("First(1)");
    Status::setTestStatusSubText("half way");
    EXPECT_THAT(Status::buildTestStatusLine(), testing::EndsWith("First(1)   Group::test | half way"));

    // Resetting the progress posts nothing by itself. The single line comes from the new step,
    // carries the 0.0 and has lost the "half way" of the step before.
    auto lines = linesOf([] {
        Status::resetTestProgress();
        Status::setTestStepStatus("Second(2)");
    });
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_THAT(lines[0].first, testing::EndsWith("Second(2)   Group::test"));
    EXPECT_EQ(lines[0].second, 0.0);

    lines = linesOf([] {
        Status::hideTestProgress();
        Status::refreshTestStatus();
    });
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].second, -1.0);
}

TEST_F(VxTestStatusTest, StateChangesOfTheMachineAreShownAndTheProgressConsumerFeedsTheLine)
{
    m_manager->setAutomatedTestingActive(true);
    Status::setTestStatusTestName("VX::Test::AutomatedTest::Group::test");
    Status::setTestStepStatus("AddSide(1)");
    const auto lines = linesOf([this] {
        std::atomic<bool> done{false};
        // sendEventAndWait blocks its caller, while the messages need this thread to be processed.
        // The event is therefore sent from a second thread, and this one pumps until the flag is
        // set.
        std::thread runner([&] {
            m_helper->sendEventAndWait<VxEvent<3>>();
            done = true;
        });
        pumpUntil([&] { return done.load(); });
        // The runner uses done by reference, so it must be joined before the lambda returns.
        runner.join();
    });
    std::vector<std::string> shown;
    for (const auto& line : lines)
        shown.push_back(statusLineAfterNumber(line.first));
    // TracksProcessing is passed only on the way, so it may stand anywhere in the list. The final
    // line must show the machine back in DiscLayout.
    EXPECT_THAT(shown, testing::Contains("TracksProcessing   AddSide(1)   Group::test"));
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), "DiscLayout   AddSide(1)   Group::test");

    // The progress object gets its two outputs as functions: one stores a value, the other posts
    // the line. Two calls therefore give one line, with 42.0 in it.
    VX::Test::VxProgressTestStatus progress(m_manager, &Status::setTestProgressValue, &Status::reportTestStatus);
    EXPECT_TRUE(progress.isTestActive());
    EXPECT_EQ(progress.isProgressBarEnabled(), m_manager->isShowProgressBar());
    const auto fed = linesOf([&] {
        progress.setTestStatusProgress(42.0);
        progress.reportTestStatus();
    });
    ASSERT_EQ(fed.size(), 1u);
    EXPECT_EQ(fed[0].second, 42.0);
    // The object must ask the manager each time: a value kept from its construction would still
    // say active here.
    m_manager->setAutomatedTestingActive(false);
    EXPECT_FALSE(progress.isTestActive());
}
