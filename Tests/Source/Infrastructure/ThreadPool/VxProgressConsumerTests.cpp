/*
 * Drives a VxProgressConsumer against a fake progress window and compares the exact order of the
 * calls made there. Calls from the test thread take effect in the window at once; calls from a
 * worker take effect after the test has pumped messages. Each progress report also goes out as a
 * status message, which has to be pumped for in either case. A VxIProgressTestStatus can be passed
 * to the constructor; it gets the progress too and decides whether the window is used.
 */
#include "Infrastructure/ThreadPool/VxProgressConsumer.h"
#include "ThreadPoolFixture.h"
#include "Support/PumpMessages.h"

#include <gmock/gmock.h>

#include <climits>
#include <thread>

using namespace VX::ThreadPool;
using testing::ElementsAre;

namespace
{
// Records what is done to the progress window, as text.
class FakeContent : public VxIProgressWindowContent
{
public:
    void setLabelText(const juce::String& text) override { calls.push_back("label:" + text.toStdString()); }
    // Whole numbers come out without decimals, so 1.0 is recorded as "value:1" and 0.4 as
    // "value:0.4".
    void setProgressValue(double value) override { calls.push_back("value:" + juce::String(value).toStdString()); }
    void setContentEnabled(bool enabled) override { calls.push_back(enabled ? "enabled" : "disabled"); }
    void setCancelButtonEnabled(bool enabled) override { calls.push_back(enabled ? "cancel on" : "cancel off"); }
    void setCancelButtonVisible(bool visible) override { calls.push_back(visible ? "cancel shown" : "cancel hidden"); }
    // Kept out of the call list, so one cancel functor message adds two entries and not three.
    void setCancelAction(std::function<void()> action) override { cancelAction = std::move(action); }
    bool isCancelPressed() const override { return cancelPressed; }
    void setCancelPressed(bool pressed) override { cancelPressed = pressed; }
    void showProgressWindow() override { calls.push_back("show"); }
    void closeProgressWindow(int modalResult) override { calls.push_back("close:" + std::to_string(modalResult)); }

    std::vector<std::string> calls;
    std::function<void()> cancelAction;
    bool cancelPressed = false;
};

class FakeTestStatus : public VxIProgressTestStatus
{
public:
    // False selects the path on which the window is left alone.
    bool isProgressBarEnabled() const override { return false; }
    bool isTestActive() const override { return true; }
    void setTestStatusProgress(double value) override { values.push_back(value); }
    void reportTestStatus() override { ++reports; }

    std::vector<double> values;
    int reports = 0;
};

// Receives UpdateStatusInfo as the status section does.
class StatusReceiver : public VxMessageListener<StatusReceiver>
{
public:
    // Registration happens here, so a receiver has to exist before the message it should see is
    // delivered.
    StatusReceiver() { VxMessageHandler::registerMessageCallback(this, &StatusReceiver::onStatus); }
    void onStatus(const VxMessageUpdateStatusInfo& message)
    {
        values.push_back(message.getPayload().getValue());
        texts.push_back(message.getPayload().getText());
    }

    std::vector<double> values;
    std::vector<std::string> texts;
};
} // namespace

class VxProgressConsumerTest : public ThreadPoolFixture
{
protected:
    // Runs the call on another thread, as job workers and the thread-pool thread do.
    static void fromWorker(const std::function<void()>& call) { std::thread(call).join(); }

    static bool pumpUntil(const std::function<bool()>& condition)
    {
        return Quorvin::Test::pumpMessagesUntil(condition, std::chrono::seconds(10));
    }

    std::shared_ptr<FakeContent> m_content = std::make_shared<FakeContent>();
};

TEST_F(VxProgressConsumerTest, WindowOpensFollowsTheProgressAndClosesOnTheMessageThread)
{
    StatusReceiver status;
    VxProgressConsumer consumer(m_content);
    // The worker has been joined when this returns, so whatever has not reached the window by then
    // is waiting for the message loop.
    fromWorker([&] {
        consumer.start(GrooveProcessing);
        // A repeated start adds nothing: the expected list holds a single "show".
        consumer.start(GrooveProcessing);
        consumer.progressUpdate(40.0, "Layout");
        consumer.progressUpdate(100.0, "Analysis");
        consumer.stop();
    });
    EXPECT_TRUE(m_content->calls.empty()) << "nothing runs on the calling thread";
    // Eleven calls: four from start, three from each progress report and one from stop.
    ASSERT_TRUE(pumpUntil([&] { return m_content->calls.size() == 11 && status.values.size() == 2; }));
    // The percentage is divided by 100 for the window, so 40 becomes 0.4. At 100 the content is
    // disabled instead of enabled.
    EXPECT_THAT(m_content->calls, ElementsAre("label:", "value:0", "enabled", "show", "label:Layout", "value:0.4",
                                              "enabled", "label:Analysis", "value:1", "disabled", "close:0"));
    // The status message carries the undivided percentage, and its text stays empty although
    // labels were passed.
    EXPECT_THAT(status.values, ElementsAre(40.0, 100.0));
    EXPECT_THAT(status.texts, ElementsAre("", ""));
}

TEST_F(VxProgressConsumerTest, ACancelPressBelowCompletionEndsTheWindowWithTheSmallestInteger)
{
    VxProgressConsumer consumer(m_content);
    consumer.start(LoadProject);
    // Pressed after start, with the progress ending at 30. Without a press, the run to 100 in the
    // test above closes with 0.
    m_content->cancelPressed = true;
    consumer.progressUpdate(30.0, "");
    EXPECT_EQ(m_content->calls.back(), "enabled") << "a report below 100 enables the content again";
    consumer.stop();
    EXPECT_EQ(m_content->calls.back(), "close:" + std::to_string(INT_MIN));
}

TEST_F(VxProgressConsumerTest, WithTheProgressBarSwitchedOffOnlyStatusAndTestReportsRemain)
{
    StatusReceiver status;
    FakeTestStatus testStatus;
    VxProgressConsumer consumer(m_content, &testStatus);
    consumer.start(SaveProjectBundle);
    consumer.progressUpdate(55.0, "Save");
    consumer.stop();
    ASSERT_TRUE(pumpUntil([&] { return status.values.size() == 1; }));
    EXPECT_TRUE(m_content->calls.empty());
    // Start passes 0, the report its undivided 55 and stop -1.
    EXPECT_THAT(testStatus.values, ElementsAre(0.0, 55.0, -1.0));
    EXPECT_EQ(testStatus.reports, 1);
    EXPECT_THAT(status.values, ElementsAre(55.0));
}

TEST_F(VxProgressConsumerTest, CancelFunctorMessageInstallsTheActionAndShowsOrHidesTheButton)
{
    VxProgressConsumer consumer(m_content);
    bool cancelled = false;
    // Posted asynchronously, so the window does not change until the test pumps.
    VxMessageHandler::postMessageAsync(
        VxMessageHandler::createMessage<VxMessageProgressBarSetCancelFunctor>([&] { cancelled = true; }, true));
    ASSERT_TRUE(pumpUntil([&] { return m_content->calls.size() == 2; }));
    EXPECT_THAT(m_content->calls, ElementsAre("cancel on", "cancel shown"));
    ASSERT_TRUE(m_content->cancelAction);
    // Running the stored action proves that it is the functor from the message.
    m_content->cancelAction();
    EXPECT_TRUE(cancelled);

    // An empty function replaces the stored action, so hiding the button also drops the old
    // functor.
    VxMessageHandler::postMessageAsync(
        VxMessageHandler::createMessage<VxMessageProgressBarSetCancelFunctor>(std::function<void()>(), false));
    // The list is not cleared between the two messages: two old entries plus two new ones.
    ASSERT_TRUE(pumpUntil([&] { return m_content->calls.size() == 4; }));
    EXPECT_THAT(m_content->calls, ElementsAre("cancel on", "cancel shown", "cancel off", "cancel hidden"));
    EXPECT_FALSE(m_content->cancelAction);
}
