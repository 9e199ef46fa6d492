/*
 * Runs the crash alert and the dialog behind its "Send..." button as real modal windows, so most
 * of this needs a display. runCrashAlert returns only once the windows are answered, so each
 * window test first queues an action on a JUCE timer. The timer polls until a modal component
 * shows, then the action reads the window, copies what it needs into locals of the test and
 * presses a button. The checks follow after runCrashAlert has returned. The dialog's content comes
 * from a factory that must be set before the alert runs.
 */
#include "Infrastructure/ErrorHandler/VxCrashAlert.h"

#include <gmock/gmock.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <optional>

namespace
{
constexpr const char* crashMessage = "It seems Quorvin has crashed. Sorry about that! You can help us identify and fix the "
                                     "issue by sending anonymous crash data to our development team.";

// Remembers the size it was first given; the window may change it later to fit the screen.
class SizeRecordingComponent : public juce::Component
{
public:
    void resized() override
    {
        // An empty rectangle stands for "nothing recorded yet", so later resizes leave the first
        // non-empty size in place.
        if (m_first_size.isEmpty())
            m_first_size = getLocalBounds();
    }

    juce::Rectangle<int> m_first_size;
};

// Sees direct children only, in the order of the child list, which callers should not take for the
// order on screen.
std::vector<juce::String> buttonTexts(juce::Component& window)
{
    std::vector<juce::String> texts;
    for (auto* child : window.getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*>(child))
            texts.push_back(button->getButtonText());
    return texts;
}

// Runs the alert, answers it with the given button once it shows, and records what was on screen.
class VxCrashAlertTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // GTEST_SKIP returns from SetUp, so the test body does not run and m_user_interface stays
        // empty.
        if (std::getenv("DISPLAY") == nullptr)
            GTEST_SKIP() << "needs a display (test.sh starts Xvfb)";
        // JUCE handles X errors (which a window manager's absence causes) only in a standalone application.
        if (juce::JUCEApplicationBase::createInstance == nullptr)
            juce::JUCEApplicationBase::createInstance = []() -> juce::JUCEApplicationBase* { return nullptr; };
        // Comes last so that createInstance is already set when JUCE is initialised.
        m_user_interface.emplace();
    }

    // The factories capture locals of a test body by reference, so none may stay installed once
    // that body has ended.
    void TearDown() override { VX::ErrorHandling::setSendCrashLogDialogFactory(nullptr); }

    // Calls the action with the modal component as soon as one shows, at most for ten seconds.
    void whenModalShows(std::function<void(juce::Component&)> action)
    {
        const auto deadline = juce::Time::getMillisecondCounter() + 10000;
        pollForModal(std::move(action), deadline);
    }

    // Each poll is a one-shot timer that passes the same deadline on, so the ten seconds count
    // from the first call. At the deadline all modal components are cancelled: runCrashAlert can
    // then return and the test fails in its checks instead of hanging.
    static void pollForModal(std::function<void(juce::Component&)> action, juce::uint32 deadline)
    {
        // Without mutable the captured action would be const, and the move below would copy it.
        juce::Timer::callAfterDelay(20, [action = std::move(action), deadline]() mutable {
            if (auto* modal = juce::Component::getCurrentlyModalComponent(); modal != nullptr && modal->isShowing())
                action(*modal);
            else if (juce::Time::getMillisecondCounter() < deadline)
                pollForModal(std::move(action), deadline);
            else
                juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
        });
    }

    // Optional, so that JUCE is started in SetUp after the display check and not when the fixture
    // is constructed.
    std::optional<juce::ScopedJuceInitialiser_GUI> m_user_interface;
};
} // namespace

TEST_F(VxCrashAlertTest, CancelReturnsWithoutTheDialog)
{
    bool dialogCreated = false;
    VX::ErrorHandling::setSendCrashLogDialogFactory([&] {
        dialogCreated = true;
        return std::make_unique<juce::Component>();
    });
    juce::String title;
    std::vector<juce::String> buttons;
    whenModalShows([&](juce::Component& alert) {
        title = alert.getName();
        buttons = buttonTexts(alert);
        dynamic_cast<juce::AlertWindow&>(alert).triggerButtonClick("Cancel");
    });

    EXPECT_FALSE(VX::ErrorHandling::runCrashAlert({}));
    EXPECT_EQ(title, "Oh no!");
    EXPECT_THAT(buttons, testing::UnorderedElementsAre("Send...", "Cancel"));
    EXPECT_FALSE(dialogCreated);
}

TEST_F(VxCrashAlertTest, SendShowsTheCrashLogDialogUntilItIsClosed)
{
    // Not owned here: the component goes to the dialog, so it is read only while the dialog is
    // still open.
    SizeRecordingComponent* content = nullptr;
    VX::ErrorHandling::setSendCrashLogDialogFactory([&] {
        auto component = std::make_unique<SizeRecordingComponent>();
        content = component.get();
        return component;
    });
    juce::String dialogTitle;
    juce::Rectangle<int> contentBounds;
    juce::Colour background;
    bool resizable = false;
    whenModalShows([&](juce::Component& alert) {
        dynamic_cast<juce::AlertWindow&>(alert).triggerButtonClick("Send...");
        // This second poll starts after the click and has ten seconds of its own. Its lambda
        // outlives the outer one, but its references go to locals of the test body, which last
        // until runCrashAlert has returned.
        whenModalShows([&](juce::Component& dialog) {
            dialogTitle = dialog.getName();
            if (content != nullptr)
                contentBounds = content->m_first_size;
            auto& window = dynamic_cast<juce::DocumentWindow&>(dialog);
            background = window.getBackgroundColour();
            resizable = window.isResizable();
            window.closeButtonPressed();
        });
    });

    EXPECT_TRUE(VX::ErrorHandling::runCrashAlert({}));
    EXPECT_EQ(dialogTitle, "Quorvin Crash Log");
    EXPECT_EQ(contentBounds, juce::Rectangle<int>(0, 0, 440, 400));
    EXPECT_EQ(background, juce::Colour(0xff1c1c1c));
    EXPECT_TRUE(resizable);
}

TEST(VxCrashAlertMessageTest, DescriptionIsAppendedOnlyWhenGiven)
{
    EXPECT_EQ(VX::ErrorHandling::getCrashAlertMessage({}), crashMessage);
    EXPECT_EQ(VX::ErrorHandling::getCrashAlertMessage("disk full"),
        juce::String(crashMessage) + "\n\nThe error causing the crash has this description: disk full");
}
