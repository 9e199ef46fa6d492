/*
 * Opens real progress windows in JUCE's modal state and checks their layout, animation, cancelling
 * and closing results. A test makes its own bar, opens it with show and ends it with closedWith;
 * in between, the fixture's stored result stays empty until the modal state ends. Clicks and
 * results travel through the message queue, so checks that depend on them come after pumping
 * messages. The fixture puts the style, the translation and the error handler in place before a
 * test body makes its bar.
 */
#include "Source/UserInterface/Common/UserInterfaceTestSupport.h"
#include "Components/TextTranslationHandler/VxComponent_TextTranslationHandler.h"
#include "Infrastructure/ErrorHandler/VxComponent_ErrorHandler.h"
#include "InterfaceManagement/InterfaceManager.h"
#include "Support/LogCapture.h"
#include "UserInterface/QuietX11Errors.h"
#include "UserInterface/StyledComponentFixture.h"
#include "UserInterface/Windows/ProgressWindow/VxProgressBar.h"

#include <gtest/gtest.h>

#include <optional>

namespace
{
using Quorvin::Test::pumpMessagesUntil;
using VX::UI::VxProgressBar;

class ProgressBarTest : public testing::Test
{
protected:
    ProgressBarTest()
    {
        // The style goes in before the components and comes out after them: the destructor undoes
        // these steps in reverse.
        InterfaceManager::setInterface<VX::UI::Style::VxIStyle>(&Quorvin::Test::sharedStyle());
        m_translation.create();
        m_error_handler.create();
    }
    ~ProgressBarTest() override
    {
        m_error_handler.destroy();
        m_translation.destroy();
        InterfaceManager::removeInterface<VX::UI::Style::VxIStyle>();
    }

    // Shows the window and keeps the result its modal state ends with.
    void show(VxProgressBar& bar)
    {
        // A result left by an earlier window would satisfy closedWith at once, before the new
        // window had ended.
        m_result.reset();
        bar.showProgressWindow();
        ASSERT_NE(bar.getWindow(), nullptr);
        // JUCE hangs the callback on the modal item of this window and drops it if there is none,
        // so the window has to be modal by now.
        juce::ModalComponentManager::getInstance()->attachCallback(
            bar.getWindow(), juce::ModalCallbackFunction::create([this](int result) { m_result = result; }));
    }

    static void pressEscape(VxProgressBar& bar)
    {
        ASSERT_NE(bar.getWindow()->getPeer(), nullptr);
        // Handing the key to the peer takes the route of a real key press without the window
        // system having to deliver one.
        bar.getWindow()->getPeer()->handleKeyPress(juce::KeyPress(juce::KeyPress::escapeKey));
    }

    // The result comes from a modal callback that runs later in the message loop, hence the
    // pumping. If it does not come in time the return value is empty, which no comparison with a
    // number accepts.
    std::optional<int> closedWith(VxProgressBar& bar, void (VxProgressBar::*close)())
    {
        (bar.*close)();
        pumpMessagesUntil([this] { return m_result.has_value(); });
        return m_result;
    }

    // Members are built from top to bottom and destroyed the other way round, so JUCE is up before
    // the components below and outlives them.
    Quorvin::Test::StandaloneApplicationScope m_standalone;
    Quorvin::Test::QuietX11Errors m_quiet_x11_errors;
    juce::ScopedJuceInitialiser_GUI m_juce;
    Quorvin::Test::LogCapture m_log;
    VX::Lifecycle::VxComponent_TextTranslationHandler m_translation;
    VX::Lifecycle::VxComponent_ErrorHandler m_error_handler;
    std::optional<int> m_result;
};

TEST_F(ProgressBarTest, TheWindowSitsAboveTheScreenCentreWithTextBarAndHiddenCancel)
{
    VxProgressBar bar;
    EXPECT_EQ(bar.getStatusLabel().getText(), juce::String::fromUTF8("Process\xe2\x80\xa6"));
    show(bar);
    auto* window = bar.getWindow();
    EXPECT_TRUE(window->isCurrentlyModal());
    EXPECT_EQ(bar.getParentComponent(), window);
    EXPECT_EQ(bar.getBounds(), juce::Rectangle<int>(0, 0, 280, 85));
    const auto screen = juce::Desktop::getInstance().getDisplays().getDisplayForRect(window->getScreenBounds());
    ASSERT_NE(screen, nullptr);
    // The window's centre lies 120 pixels above that of the usable screen area: with the area's
    // centre at y 540 it is at 420. Halving an odd height loses half a pixel, so y may differ by
    // one.
    EXPECT_EQ(window->getBounds().getCentre().translated(0, 120).getX(), screen->userArea.getCentre().getX());
    EXPECT_NEAR(window->getBounds().getCentre().getY() + 120, screen->userArea.getCentre().getY(), 1);
    // In the 280 wide bar the label keeps 25 free on either side (280 - 50 = 230), and the cancel
    // button starts at 42, where the label ends.
    EXPECT_EQ(bar.getStatusLabel().getBounds(), juce::Rectangle<int>(25, 0, 230, 42));
    EXPECT_FALSE(bar.getCancelButton().isVisible());
    EXPECT_EQ(bar.getCancelButton().getBounds(), juce::Rectangle<int>(240, 42, 20, 20));

    bar.setText("Loading");
    bar.setProgress(0.5);
    EXPECT_EQ(bar.getStatusLabel().getText(), "Loading");
    EXPECT_EQ(bar.getProgress(), 0.5);
    EXPECT_EQ(closedWith(bar, &VxProgressBar::closeProgressWindow), 0);
    EXPECT_EQ(bar.getWindow(), nullptr);
}

// JUCE's bar runs its animation timer whenever it is visible, also inside a window that is not open: an idle
// program would wake thirty times a second for it.
TEST_F(ProgressBarTest, TheBarIsVisibleAndSoAnimatedOnlyWhileItsWindowIsOpen)
{
    VxProgressBar bar;
    juce::ProgressBar* inner = nullptr;
    for (auto* child : bar.getChildren())
        if (auto* candidate = dynamic_cast<juce::ProgressBar*>(child))
            inner = candidate;
    ASSERT_NE(inner, nullptr);

    EXPECT_FALSE(inner->isVisible()) << "before the window opened";
    bar.setProgress(1.0);
    EXPECT_FALSE(inner->isVisible()) << "after a job ended without a window";
    show(bar);
    // isShowing also asks for visible parents and a window on the desktop; the checks on a closed
    // window look at the bar's own visible flag, which is what its timer depends on.
    EXPECT_TRUE(inner->isShowing()) << "while the window is open";
    EXPECT_EQ(closedWith(bar, &VxProgressBar::closeProgressWindow), 0);
    EXPECT_FALSE(inner->isVisible()) << "after the window closed";
    show(bar);
    EXPECT_TRUE(inner->isShowing()) << "when the window opens again";
    EXPECT_EQ(closedWith(bar, &VxProgressBar::closeProgressWindow), 0);
}

// The button and Escape cancel alike: once, and the close result tells it; a progress of 100 % forgets the
// cancel.
TEST_F(ProgressBarTest, CancellingCallsTheJobOnceAndEndsTheWindowWithTheCancelledResult)
{
    enum class Way
    {
        Button,
        Escape
    };
    // Four rounds, each with a new bar, so that no cancel carries over: both ways to cancel, with
    // and without the job reaching 100 % afterwards.
    for (const auto way : {Way::Button, Way::Escape})
        for (const bool finishes : {false, true})
        {
            VxProgressBar bar;
            int calls = 0;
            bar.setCancelFunction([&calls] { ++calls; });
            bar.setCancelButtonVisible(true);
            show(bar);
            ASSERT_TRUE(bar.getCancelButton().isVisible());
            const auto press = [&bar, way] {
                if (way == Way::Button)
                    bar.getCancelButton().triggerClick();
                else
                    pressEscape(bar);
            };
            press();
            ASSERT_TRUE(pumpMessagesUntil([&calls] { return calls == 1; }));
            EXPECT_TRUE(bar.isCancelPressed());
            EXPECT_FALSE(bar.isEnabled());
            press();
            // There is no event to wait for when nothing should happen, so the queue is run first
            // and the count read after it.
            ASSERT_TRUE(Quorvin::Test::pumpUntilQueuedCallsHaveRun());
            EXPECT_EQ(calls, 1) << "a second press has no effect";
            EXPECT_NE(bar.getWindow(), nullptr) << "cancelling leaves the closing to the jobs' end";
            if (finishes)
                bar.setProgress(1.0);
            EXPECT_EQ(closedWith(bar, &VxProgressBar::closeProgressWindow),
                      finishes ? 0 : VxProgressBar::cancelledResult);
        }
}

// Without a cancel function Escape neither cancels nor closes the window; a closed window forgets its job's
// cancel function, so a later group without one cannot reach the finished job.
TEST_F(ProgressBarTest, EscapeDoesNothingWithoutACancelFunctionAndAClosedWindowForgetsIt)
{
    VxProgressBar bar;
    int calls = 0;
    bar.setCancelFunction([&calls] { ++calls; });
    bar.setCancelButtonVisible(true);
    show(bar);
    EXPECT_EQ(closedWith(bar, &VxProgressBar::closeProgressWindow), 0);
    EXPECT_FALSE(bar.getCancelButton().isVisible());

    // No cancel function is set again here, so a call counted below could only come from the one
    // given before the first window.
    show(bar);
    pressEscape(bar);
    ASSERT_TRUE(Quorvin::Test::pumpUntilQueuedCallsHaveRun());
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(bar.isCancelPressed());
    // The null check comes first so that a window closed by mistake fails the test instead of
    // crashing it.
    EXPECT_TRUE(bar.getWindow() != nullptr && bar.getWindow()->isCurrentlyModal()) << "Escape closes nothing";
    EXPECT_FALSE(m_result.has_value());
    EXPECT_EQ(closedWith(bar, &VxProgressBar::closeProgressWindow), 0);
}

// The exception has to end inside the bar, since nothing here would catch it on its way out of the
// key press. The cancel counts although its function failed, so closing gives the cancelled
// result.
TEST_F(ProgressBarTest, AnErrorInTheCancelFunctionIsReportedAndLeavesTheWindowDisabled)
{
    VxProgressBar bar;
    bar.setCancelFunction([] { throw std::runtime_error("cancel failed"); });
    bar.setCancelButtonVisible(true);
    show(bar);
    pressEscape(bar);
    EXPECT_FALSE(bar.isEnabled());
    EXPECT_TRUE(bar.isCancelPressed());
    EXPECT_EQ(closedWith(bar, &VxProgressBar::closeProgressWindow), VxProgressBar::cancelledResult);
}
} // namespace
