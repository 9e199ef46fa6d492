/*
 * Tests the test manager together with the user interaction mock it owns, its watchdog and the
 * progress status that reads its switches. The fixture brings up JUCE and a message handler and
 * registers a fresh manager, through which the registry decides between the mock and the active
 * interaction. The test thread is the message thread, so heartbeats and boxes only move while a
 * test pumps messages; calls that block on a box are therefore made from a second thread. Helpers
 * count heartbeats, close a modal box and put the application into the running state.
 */
#include "Components/Lifecycle/RunlevelHandler/VxRunlevelHandler.h"
#include "Infrastructure/ConfigManagement/VxConfigItemTypes.h"
#include "Infrastructure/ErrorHandler/VxErrorData.h"
#include "Infrastructure/Messaging/VxComponent_MessageHandler.h"
#include "Infrastructure/Messaging/VxMessageHandler.h"
#include "Infrastructure/Messaging/VxMessageListener.h"
#include "InterfaceManagement/InterfaceManager.h"
#include "Support/LogCapture.h"
#include "Support/UserInteractionStandIn.h"
#include "Test/Mockups/VxUserInteractionMock.h"
#include "Test/VxProgressTestStatus.h"
#include "Test/VxTestManager.h"
#include "UserInterface/Common/UserInterfaceTestSupport.h"
#include "UserInterface/Common/VxUserInteractionRegistry.h"
#include "UserInterface/QuietX11Errors.h"

#include <juce_events/juce_events.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <thread>
#include <vector>

using VX::Test::VxTestManager;
using VX::Test::Mockups::VxUserInteractionMock;
using VX::UI::VxUserResponse;

namespace
{
// The smallest concrete error record, with fixed texts. The additional text is handed out as a
// writable reference, so it needs a member behind it.
class TestManagerErrorRecord : public VX::ErrorHandling::VxErrorData_Base
{
public:
    std::string getPublicText() const override { return "scripted failure"; }
    std::string toString() const override { return "record"; }
    std::string& getAdditionalText() override { return m_additional_text; }
    std::string getValuesAsString() const override { return {}; }

private:
    std::string m_additional_text;
};

// Counts the heartbeats that reach the message thread, beside the watchdog's own receiver.
class HeartbeatCounter : public VxMessageListener<HeartbeatCounter>
{
public:
    HeartbeatCounter() { VxMessageHandler::registerMessageCallback(this, &HeartbeatCounter::onHeartbeat); }
    // Only the arrival matters; the content of the message is not looked at. The counter is
    // atomic, so a test may read it whichever thread delivers the message.
    void onHeartbeat(const VxMessageWatchdogHeartbeat& /*message*/) { ++received; }
    std::atomic<int> received{0};
};

// Closes the first alert window that becomes modal, noting whether the caller had returned by then.
class BoxCloser : private juce::Timer
{
public:
    // The timer calls back on the message thread, where modal components may be examined and
    // closed. The flag is held by reference and must outlive this object.
    explicit BoxCloser(const std::atomic<bool>& returned) : m_returned(returned) { startTimer(20); }
    ~BoxCloser() override { stopTimer(); }

    bool closed = false;
    bool returnedWhileOpen = false;
    juce::String title;

private:
    void timerCallback() override
    {
        auto* box = openAlertWindow();
        // Acts on the third tick that finds a box: the first two raise the count to 1 and 2 and
        // return. Ticks without a box do not count. At 20 ms each this leaves the caller time to
        // come back early, which would then be noticed.
        if (box == nullptr || ++m_ticks_open < 3)
            return;
        title = box->getName();
        // Must be read before the box is closed, because closing it is what allows the caller to
        // return.
        returnedWhileOpen = m_returned;
        closed = true;
        // One box is enough; without this the timer would go on and close later ones too.
        stopTimer();
        box->exitModalState(1);
    }

    // Another test's modal leftover may sit above the box.
    static juce::AlertWindow* openAlertWindow()
    {
        auto* modal = juce::ModalComponentManager::getInstance();
        for (int index = 0; index < modal->getNumModalComponents(); ++index)
            if (auto* box = dynamic_cast<juce::AlertWindow*>(modal->getModalComponent(index)))
                return box;
        return nullptr;
    }

    const std::atomic<bool>& m_returned;
    int m_ticks_open = 0;
};

// Boxes asked for from another thread are shown only while the application runs and does not quit; an earlier
// test's teardown may have left the shut-down run level behind, which is what this guard restores.
class TestManagerRunningApplication
{
public:
    // The item may be null, so both users check it before they read or set it.
    static auto* quitting() { return VX::Config::getConfigItem<VX::Config::VxConfigItemId::QuitInProgress>(); }

    TestManagerRunningApplication()
    {
        VX::Lifecycle::VxRunlevelHandler::getInstance().setRunLevel(Interfaceable::Running);
        if (auto* item = quitting())
        {
            // The earlier value is remembered for the destructor. Without the item it stays false.
            m_was_quitting = item->get();
            item->set(false, 0, 0);
        }
    }
    ~TestManagerRunningApplication()
    {
        // The quit flag returns to its earlier value, whereas the run level always ends at
        // Shutdown, whatever it was before.
        if (auto* item = quitting())
            item->set(m_was_quitting, 0, 0);
        VX::Lifecycle::VxRunlevelHandler::getInstance().setRunLevel(Interfaceable::Shutdown);
    }

private:
    bool m_was_quitting = false;
};

// A test manager with a message handler, registered as the application registers it.
class VxTestManagerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The message handler comes before the manager, whose watchdog sends its heartbeats from
        // its creation on. The InterfaceManager gets a plain pointer; the fixture remains the
        // owner.
        m_message_handler.create();
        m_manager = std::make_unique<VxTestManager>();
        InterfaceManager::setInterface<VX::Test::VxITestManager>(m_manager.get());
    }

    void TearDown() override
    {
        // The registration goes first, so that no lookup can reach a deleted manager, and the
        // message handler goes last, after the manager that uses it.
        InterfaceManager::removeInterface<VX::Test::VxITestManager>();
        m_manager.reset();
        m_message_handler.destroy();
    }

    VxUserInteractionMock& mock() { return *m_manager->getUserInteractionMock(); }

    // Members are built in this order and destroyed in reverse, so the application scope and JUCE
    // exist before the log capture, handler and manager and outlast them.
    Quorvin::Test::StandaloneApplicationScope m_standalone;
    juce::ScopedJuceInitialiser_GUI m_juce;
    Quorvin::Test::QuietX11Errors m_quiet_x11;
    Quorvin::Test::LogCapture m_log;
    VX::Lifecycle::VxComponent_MessageHandler m_message_handler;
    std::unique_ptr<VxTestManager> m_manager;
};
} // namespace

TEST_F(VxTestManagerTest, StartsWithTheProgressBarOnlyAndOneMockBehindBothGetters)
{
    EXPECT_FALSE(m_manager->isAutomatedTestingActive());
    EXPECT_FALSE(m_manager->isShowUserInteractionWindows());
    EXPECT_FALSE(m_manager->getSpareSwitch());
    EXPECT_TRUE(m_manager->isShowProgressBar());
    ASSERT_NE(m_manager->getUserInteractionMock(), nullptr);
    // Both getters must lead to the same object, or answers set through one would be missing in
    // the other.
    EXPECT_EQ(m_manager->getUserInteractionMockShared().get(), m_manager->getUserInteractionMock());

    // The switches are independent of each other.
    m_manager->setSpareSwitch(true);
    m_manager->setShowProgressBar(false);
    EXPECT_TRUE(m_manager->getSpareSwitch());
    EXPECT_FALSE(m_manager->isShowProgressBar());
    EXPECT_FALSE(m_manager->isAutomatedTestingActive());
    EXPECT_FALSE(m_manager->isShowUserInteractionWindows());
}

TEST_F(VxTestManagerTest, TheWatchdogBeatsFromTheCreationOnAlsoWithItsSwitchOff)
{
    // The counter is registered only after SetUp has created the manager, so a beat it sees was
    // delivered after that. One beat with the switch off is enough to show that the switch does
    // not stop the sending.
    const HeartbeatCounter heartbeats;
    m_manager->setWatchdogEnabled(false);
    EXPECT_TRUE(Quorvin::Test::pumpMessagesUntil([&] { return heartbeats.received >= 1; }));
}

TEST_F(VxTestManagerTest, TheLookupHandsOutTheMockOnlyWhileTestingIsActive)
{
    // The registry's active interaction is process-wide. The earlier one is kept and put back as
    // the last step.
    const auto standIn = std::make_shared<Quorvin::Test::UserInteractionStandIn>();
    const auto previous = VX::UI::VxUserInteractionRegistry::setActiveUserInteraction(standIn);
    // Held as a pointer to the interface, the type the registry returns, so the two can be
    // compared directly.
    const std::shared_ptr<VX::UI::VxIUserInteraction> mockInteraction = m_manager->getUserInteractionMockShared();

    EXPECT_EQ(VX::UI::VxUserInteractionRegistry::getActiveUserInteraction(), standIn);
    m_manager->setAutomatedTestingActive(true);
    EXPECT_EQ(VX::UI::VxUserInteractionRegistry::getActiveUserInteraction(), mockInteraction);
    std::shared_ptr<VX::UI::VxIUserInteraction> fromOtherThread;
    // The thread is joined in the same statement, so its result is complete before it is compared.
    std::thread([&] { fromOtherThread = VX::UI::VxUserInteractionRegistry::getActiveUserInteraction(); }).join();
    EXPECT_EQ(fromOtherThread, mockInteraction);
    m_manager->setAutomatedTestingActive(false);
    EXPECT_EQ(VX::UI::VxUserInteractionRegistry::getActiveUserInteraction(), standIn);

    // Processes and tests without a test manager get their stand-in as before.
    InterfaceManager::removeInterface<VX::Test::VxITestManager>();
    EXPECT_NO_THROW(EXPECT_EQ(VX::UI::VxUserInteractionRegistry::getActiveUserInteraction(), standIn));
    // TearDown expects the manager to be registered, as SetUp left it.
    InterfaceManager::setInterface<VX::Test::VxITestManager>(m_manager.get());

    VX::UI::VxUserInteractionRegistry::setActiveUserInteraction(previous);
}

TEST_F(VxTestManagerTest, TheMockAnswersNoAndEmptyFilesUntilAnswersAreSet)
{
    // The questions go through the interface, as callers of the registry ask them; answers are set
    // on the mock itself.
    auto& interaction = static_cast<VX::UI::VxIUserInteraction&>(mock());
    EXPECT_EQ(interaction.showAlertSaveProject(nullptr), VxUserResponse::No);
    EXPECT_EQ(interaction.showAlertApplySettings(), VxUserResponse::No);
    EXPECT_FALSE(interaction.showAlertUseMarkers("side.wav"));
    EXPECT_FALSE(interaction.showAlertCorruptPreset("p"));
    EXPECT_FALSE(interaction.showAlertOverwritePreset("p"));
    EXPECT_FALSE(interaction.showAlertDeletePreset("p"));
    EXPECT_FALSE(interaction.showAlertGrooveMustUpdate(nullptr));
    EXPECT_FALSE(interaction.showAlertGrooveShouldUpdate(nullptr));
    EXPECT_FALSE(interaction.showCrashDialogAtCrash());
    EXPECT_FALSE(interaction.showCrashDialogAtStart());
    EXPECT_EQ(interaction.showDialogOpenProject(), juce::File());
    EXPECT_EQ(interaction.showDialogSaveProject(), juce::File());
    EXPECT_TRUE(mock().isStopOnError());

    // Each answer is its own: the save answer leaves the apply-settings answer alone.
    for (const auto answer : {VxUserResponse::Yes, VxUserResponse::Cancel, VxUserResponse::No})
    {
        // The setter takes the answer as an int, the interface returns the enum. No comes last in
        // the list, so the loop leaves the mock with the answer it started with.
        mock().setSaveProjectAnswer(static_cast<int>(answer));
        EXPECT_EQ(mock().getSaveProjectAnswer(), static_cast<int>(answer));
        EXPECT_EQ(interaction.showAlertSaveProject(nullptr), answer);
        EXPECT_EQ(interaction.showAlertApplySettings(), VxUserResponse::No);
    }

    // Two different paths show that the open and save files are kept apart. They are only
    // compared, so they need not exist.
    const juce::File openFile("/tmp/open.quorvin");
    const juce::File saveFile("/tmp/save.quorvin");
    mock().setOpenProjectFile(openFile);
    mock().setSaveProjectFile(saveFile);
    EXPECT_EQ(interaction.showDialogOpenProject(), openFile);
    EXPECT_EQ(interaction.showDialogSaveProject(), saveFile);
    mock().setOpenProjectFile({});
    mock().setSaveProjectFile({});
}

TEST_F(VxTestManagerTest, FilesAndAnswersMayBeSetWhileAnotherThreadAsks)
{
    const juce::File first("/tmp/first.quorvin");
    const juce::File second("/tmp/second.quorvin");
    std::atomic<bool> stop{false};
    std::atomic<int> strangeAnswers{0};
    // The asker may ask before the first round: it must find one of the two files and answers already.
    mock().setOpenProjectFile(second);
    mock().setSaveProjectAnswer(static_cast<int>(VxUserResponse::No));
    std::thread asker([&] {
        while (!stop)
        {
            const auto file = mock().showDialogOpenProject();
            // The file and the answer are set in two separate calls, so the asker may see the
            // first file together with No. Each is therefore judged alone: a half-written value
            // would match neither of its two candidates.
            if (file != first && file != second)
                ++strangeAnswers;
            const auto answer = mock().showAlertSaveProject(nullptr);
            if (answer != VxUserResponse::Yes && answer != VxUserResponse::No)
                ++strangeAnswers;
        }
    });
    // Even rounds set the first file and Yes, odd ones the second file and No, so the values
    // change under the asker in every round.
    for (int round = 0; round < 20000; ++round)
    {
        mock().setOpenProjectFile(round % 2 == 0 ? first : second);
        mock().setSaveProjectAnswer(static_cast<int>(round % 2 == 0 ? VxUserResponse::Yes : VxUserResponse::No));
    }
    // The asker loops until it sees this flag, so it has to be set before the join. The count is
    // read once the thread has ended.
    stop = true;
    asker.join();
    EXPECT_EQ(strangeAnswers, 0);
    mock().setOpenProjectFile({});
    mock().setSaveProjectAnswer(static_cast<int>(VxUserResponse::No));
}

TEST_F(VxTestManagerTest, BoxesAreSwallowedAndErrorsShownOnlyWithTheWindowsSwitch)
{
    // Compared with the count before rather than with zero, as other tests may have left
    // components on the desktop.
    const auto windowsBefore = juce::Desktop::getInstance().getNumComponents();
    mock().showMessageBoxAsync(juce::MessageBoxIconType::InfoIcon, "t", "m", "OK");
    mock().showAlertPresetNameAlreadyExisting("p");
    mock().showMessageBox(nullptr, juce::MessageBoxIconType::InfoIcon, "t", true, "m");
    const auto error = std::make_shared<TestManagerErrorRecord>();
    mock().showError(nullptr, error);
    // Boxes may be opened by a posted message, so messages are dispatched for 50 ms before the
    // desktop is counted again.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
    EXPECT_EQ(juce::Desktop::getInstance().getNumComponents(), windowsBefore) << "nothing shown";
    // A count of 1 means that only the local variable still holds the error.
    EXPECT_EQ(error.use_count(), 1) << "the mock keeps no share of the error";
    EXPECT_TRUE(m_log.contains("stop on error without a debugger"));

    // With the switch on, the error is a real warning box, and showError returns only when it is closed.
    m_manager->setShowUserInteractionWindows(true);
    // The entry logged by the first showError would otherwise still be there and fail the check
    // for silence below.
    m_log.clear();
    const TestManagerRunningApplication running;
    std::atomic<bool> returned{false};
    // The box runs its own modal loop on the message thread; a timer, which runs inside it, closes the box.
    BoxCloser closer(returned);
    // showError blocks until the box is closed, so it runs on its own thread while this one pumps
    // the messages that show the box and drive the closer.
    std::thread reporter([&] {
        const VxUserInteractionMock::ScopedDisableStopOnError quiet(&mock());
        mock().showError(nullptr, error);
        returned = true;
    });
    EXPECT_TRUE(Quorvin::Test::pumpMessagesUntil([&] { return closer.closed; }));
    EXPECT_EQ(closer.title, "Error");
    EXPECT_FALSE(closer.returnedWhileOpen) << "blocks while the box is open";
    // Pumping goes on until the reporter has returned, because a plain join would stop the message
    // thread while the reporter may still need it.
    EXPECT_TRUE(Quorvin::Test::pumpMessagesUntil([&] { return returned.load(); }));
    reporter.join();
    EXPECT_FALSE(m_log.contains("stop on error")) << "the flag was off for the step";
    // Read after the join: the scope ends with the reporter's function, shortly after returned is
    // set, and switches the flag on again.
    EXPECT_TRUE(mock().isStopOnError());
    m_manager->setShowUserInteractionWindows(false);
}

TEST_F(VxTestManagerTest, AScopeWithoutStopOnErrorEndsWithTheFlagSet)
{
    // The scope does not bring back the earlier value. With before = false the flag is off on
    // entry and on after the scope.
    for (const bool before : {true, false})
    {
        mock().setStopOnError(before);
        {
            const VxUserInteractionMock::ScopedDisableStopOnError scope(&mock());
            EXPECT_FALSE(mock().isStopOnError());
        }
        EXPECT_TRUE(mock().isStopOnError()) << "before: " << before;
    }
}

TEST_F(VxTestManagerTest, TheProgressTestStatusFollowsTheSwitchesAndPassesTheProgressOn)
{
    // The callbacks write to these locals by reference, so they are declared before the status and
    // outlive it.
    std::vector<double> progress;
    int reports = 0;
    VX::Test::VxProgressTestStatus status(
        m_manager.get(), [&](double value) { progress.push_back(value); }, [&] { ++reports; });
    struct SwitchCase
    {
        bool active;
        bool progressBar;
    };
    // All four combinations of the two switches, so neither answer can hang on the other switch.
    // The status is created once, before the changes, and must ask the manager at each call
    // instead of keeping a copy.
    for (const auto c : {SwitchCase{false, true}, SwitchCase{true, true}, SwitchCase{true, false}, SwitchCase{false, false}})
    {
        m_manager->setAutomatedTestingActive(c.active);
        m_manager->setShowProgressBar(c.progressBar);
        EXPECT_EQ(status.isTestActive(), c.active);
        EXPECT_EQ(status.isProgressBarEnabled(), c.progressBar);
    }
    m_manager->setShowProgressBar(true);
    status.setTestStatusProgress(42.0);
    status.reportTestStatus();
    EXPECT_EQ(progress, std::vector<double>{42.0});
    EXPECT_EQ(reports, 1);

    // Without a manager the answers equal those of a new one: progress bar on, testing off. The
    // callbacks may be null as well, as long as only these questions are asked.
    const VX::Test::VxProgressTestStatus withoutManager(nullptr, nullptr, nullptr);
    EXPECT_TRUE(withoutManager.isProgressBarEnabled());
    EXPECT_FALSE(withoutManager.isTestActive());
}
