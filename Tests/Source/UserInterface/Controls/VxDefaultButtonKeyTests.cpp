#include "UserInterface/Common/UserInterfaceTestSupport.h"
#include "UserInterface/StyledComponentFixture.h"

#include "Main/VxDispatchLoopWake.h"
#include "UserInterface/Controls/VxDefaultButtonKey.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>

namespace
{
using Quorvin::Test::pumpMessagesUntil;

// A dialog window with a switch and a default button, as the application's dialogs have them.
class DefaultButtonContent : public juce::Component
{
public:
    DefaultButtonContent()
    {
        toggle.setClickingTogglesState(true);
        defaultButton.onClick = [this] { ++clicks; };
        VX::UI::VxDefaultButtonKey::makeDefault(defaultButton);
        addAndMakeVisible(toggle);
        addAndMakeVisible(defaultButton);
        toggle.setBounds(20, 20, 100, 30);
        defaultButton.setBounds(140, 20, 100, 30);
        setSize(260, 70);
    }

    juce::ToggleButton toggle{"Switch"};
    juce::TextButton defaultButton{"OK"};
    int clicks = 0;
};

std::unique_ptr<juce::DialogWindow> showDialog(DefaultButtonContent& content)
{
    juce::DialogWindow::LaunchOptions options;
    options.dialogTitle = "Default Button Key Test";
    options.content.setNonOwned(&content);
    options.useNativeTitleBar = true;
    std::unique_ptr<juce::DialogWindow> window(options.create());
    window->setVisible(true);
    window->toFront(true);
    return window;
}

// Clicks the button through the X server, as a user does, so that it takes the keyboard focus; clicks again until
// the click has arrived, as a freshly mapped window may miss the first.
bool clickAsAUser(juce::Button& button, const std::function<bool()>& clicked)
{
    return pumpMessagesUntil([&] {
        if (!clicked())
        {
            const auto centre = button.getScreenBounds().getCentre();
            Quorvin::Test::runTool({"xdotool", "mousemove", "--sync", std::to_string(centre.x),
                                    std::to_string(centre.y), "click", "1"});
        }
        return clicked() && button.hasKeyboardFocus(false);
    });
}

class VxDefaultButtonKeyTest : public Quorvin::Test::StyledComponentFixture
{
protected:
    Quorvin::Test::StandaloneApplicationScope m_standalone;
};

TEST_F(VxDefaultButtonKeyTest, ReturnClicksTheDefaultButtonOnceAndLeavesTheFocusedButtonAlone)
{
    struct FocusCase
    {
        const char* name;
        bool clickTheSwitch;
        bool switchOnAfterwards;
        int clicksAfterwards;
    };
    const FocusCase cases[] = {{"a switch clicked just before keeps its new value", true, true, 1},
                               {"a focused default button is clicked once more, not twice", false, false, 2}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        DefaultButtonContent content;
        const auto dialog = showDialog(content);
        // As in the application, made once the display is open: without it the key's events that a repaint read
        // into Xlib's queue wait for the next input.
        VX::Main::VxDispatchLoopWake wake;
        ASSERT_TRUE(pumpMessagesUntil(
            [&] { return !Quorvin::Test::findWindow(::getpid(), "^Default Button Key Test$").empty(); }));
        if (c.clickTheSwitch)
            ASSERT_TRUE(clickAsAUser(content.toggle, [&] { return content.toggle.getToggleState(); }));
        else
            ASSERT_TRUE(clickAsAUser(content.defaultButton, [&] { return content.clicks == 1; }));
        const auto clicksBefore = content.clicks;
        EXPECT_TRUE(Quorvin::Test::holdReturnUntil([&] { return content.clicks > clicksBefore; }));
        EXPECT_EQ(content.toggle.getToggleState(), c.switchOnAfterwards);
        EXPECT_EQ(content.clicks, c.clicksAfterwards);
    }
}
} // namespace
