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

// A dialog window with a switch, two push buttons and a default button, as the application's dialogs have them.
class DefaultButtonContent : public juce::Component
{
public:
    DefaultButtonContent()
    {
        toggle.setClickingTogglesState(true);
        closeButton.onClick = [this] { ++closeClicks; };
        helpButton.onClick = [this] { ++helpClicks; };
        defaultButton.onClick = [this] { ++clicks; };
        VX::UI::VxDefaultButtonKey::makeDefault(defaultButton);
        int x = 20;
        for (juce::Button* button : {static_cast<juce::Button*>(&toggle), static_cast<juce::Button*>(&closeButton),
                                     static_cast<juce::Button*>(&helpButton), static_cast<juce::Button*>(&defaultButton)})
        {
            addAndMakeVisible(*button);
            button->setBounds(x, 20, 100, 30);
            x += 120;
        }
        setSize(x, 70);
    }

    juce::ToggleButton toggle{"Switch"};
    juce::TextButton closeButton{"Close"};
    juce::TextButton helpButton{juce::String::fromUTF8("Show Help\xE2\x80\xA6")};
    juce::TextButton defaultButton{"OK"};
    int closeClicks = 0;
    int helpClicks = 0;
    int clicks = 0;
};

juce::Button& closeOf(DefaultButtonContent& content) { return content.closeButton; }
juce::Button& helpOf(DefaultButtonContent& content) { return content.helpButton; }
juce::Button& switchOf(DefaultButtonContent& content) { return content.toggle; }
juce::Button& defaultOf(DefaultButtonContent& content) { return content.defaultButton; }

// A drop-down with the focus beside an enabled default button.
class DropDownContent : public juce::Component
{
public:
    DropDownContent()
    {
        box.addItemList({"VMS-80", "VMS-70"}, 1);
        box.setSelectedId(1, juce::dontSendNotification);
        defaultButton.onClick = [this] { ++clicks; };
        VX::UI::VxDefaultButtonKey::makeDefault(defaultButton);
        addAndMakeVisible(box);
        box.setBounds(20, 20, 200, 30);
        addAndMakeVisible(defaultButton);
        defaultButton.setBounds(240, 20, 100, 30);
        setSize(360, 70);
    }

    juce::ComboBox box;
    juce::TextButton defaultButton{"OK"};
    int clicks = 0;
};

std::unique_ptr<juce::DialogWindow> showDialog(juce::Component& content)
{
    juce::DialogWindow::LaunchOptions options;
    options.dialogTitle = "Default Button Key Test";
    options.content.setNonOwned(&content);
    options.useNativeTitleBar = true;
    std::unique_ptr<juce::DialogWindow> window(options.create());
    // As the application's dialog windows: the focus the window gets goes on to its first control, also when the
    // X server's word of it comes after a control has taken the focus.
    window->setWantsKeyboardFocus(false);
    window->setVisible(true);
    window->toFront(true);
    return window;
}

// Clicks the button once through the X server, as a user does, so that it takes the keyboard focus, and waits for
// the click to arrive. Never a second click: it could come while the first is still on its way and undo it.
bool clickAsAUser(juce::Button& button, const std::function<bool()>& clicked)
{
    if (!pumpMessagesUntil([&] { return button.isShowing(); }))
        return false;
    const auto centre = button.getScreenBounds().getCentre();
    Quorvin::Test::runTool(Quorvin::Test::xdotoolAt(centre.x, centre.y, {"click", "1"}));
    return pumpMessagesUntil([&] { return clicked() && button.hasKeyboardFocus(false); }, std::chrono::seconds(30));
}

class VxDefaultButtonKeyTest : public Quorvin::Test::StyledComponentFixture
{
protected:
    Quorvin::Test::StandaloneApplicationScope m_standalone;
};

// Return clicks the focused push button, as JUCE's buttons take it; after a click on a switch, or on the default
// button itself, it belongs to the default button alone; a disabled default button takes no key.
TEST_F(VxDefaultButtonKeyTest, ReturnClicksTheFocusedPushButtonOrElseTheDefaultButtonOnce)
{
    struct FocusCase
    {
        const char* name;
        juce::Button& (*focused)(DefaultButtonContent&);
        int DefaultButtonContent::*focusedClicks; // none for the switch
        bool defaultEnabled;
        int focusedClicksAfterwards;
        int clicksAfterwards;
    };
    const FocusCase cases[] = {
        {"a focused Close is clicked", closeOf, &DefaultButtonContent::closeClicks, true, 2, 0},
        {"a focused Show Help is clicked", helpOf, &DefaultButtonContent::helpClicks, true, 2, 0},
        {"a switch clicked just before keeps its new value", switchOf, nullptr, true, 0, 1},
        {"a focused default button is clicked once more, not twice", defaultOf, &DefaultButtonContent::clicks, true, 2,
         2},
        {"a focused Close is clicked under a disabled default button", closeOf, &DefaultButtonContent::closeClicks,
         false, 2, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        DefaultButtonContent content;
        content.defaultButton.setEnabled(c.defaultEnabled);
        const auto dialog = showDialog(content);
        // As in the application, made once the display is open: without it the key's events that a repaint read
        // into Xlib's queue wait for the next input.
        VX::Main::VxDispatchLoopWake wake;
        ASSERT_TRUE(pumpMessagesUntil(
            [&] { return !Quorvin::Test::findWindow(::getpid(), "^Default Button Key Test$").empty(); }));
        auto& focused = c.focused(content);
        // The switch's value, or the focused push button's clicks.
        const auto counted = [&] { return c.focusedClicks == nullptr ? 0 : content.*c.focusedClicks; };
        if (c.focusedClicks == nullptr)
            ASSERT_TRUE(clickAsAUser(focused, [&] { return content.toggle.getToggleState(); }));
        else
            ASSERT_TRUE(clickAsAUser(focused, [&] { return counted() == 1; }));

        const auto sawTheKeyTaken = [&] {
            return c.clicksAfterwards > 0 ? content.clicks == c.clicksAfterwards
                                          : counted() == c.focusedClicksAfterwards;
        };
        EXPECT_TRUE(Quorvin::Test::holdReturnUntil(sawTheKeyTaken));
        // The default button would click on the key's release: what it did is known once the release has come.
        EXPECT_TRUE(pumpMessagesUntil(
            [] { return !juce::KeyPress::isKeyCurrentlyDown(juce::KeyPress::returnKey); }, std::chrono::seconds(30)));
        EXPECT_EQ(content.toggle.getToggleState(), c.focusedClicks == nullptr);
        EXPECT_EQ(counted(), c.focusedClicksAfterwards);
        EXPECT_EQ(content.clicks, c.clicksAfterwards);
    }
}

// Return opens a focused drop-down's list; the list takes the key's release, and Escape closing it must not find the
// default button still pressed by the Return it never took.
TEST_F(VxDefaultButtonKeyTest, ReturnOpensAFocusedDropDownsListWhoseEscapeLeavesTheDefaultButtonUnclicked)
{
    DropDownContent content;
    const auto dialog = showDialog(content);
    VX::Main::VxDispatchLoopWake wake;
    ASSERT_TRUE(pumpMessagesUntil(
        [&] { return !Quorvin::Test::findWindow(::getpid(), "^Default Button Key Test$").empty(); }));
    ASSERT_TRUE(pumpMessagesUntil([&] {
        content.box.grabKeyboardFocus();
        return content.box.hasKeyboardFocus(false);
    }, std::chrono::seconds(30)));

    // The list shows a moment after Return: Escape is for the list once it is the modal window.
    EXPECT_TRUE(Quorvin::Test::holdReturnUntil(
        [&] { return content.box.isPopupActive() && juce::Component::getCurrentlyModalComponent() != nullptr; }));
    ASSERT_TRUE(content.box.isPopupActive());
    Quorvin::Test::runTool({"xdotool", "key", "ctrl", "Escape"});
    EXPECT_TRUE(pumpMessagesUntil([&] {
        return !content.box.isPopupActive() && !juce::KeyPress::isKeyCurrentlyDown(juce::KeyPress::escapeKey);
    }, std::chrono::seconds(30)));
    EXPECT_TRUE(Quorvin::Test::pumpUntilQueuedCallsHaveRun());
    EXPECT_EQ(content.clicks, 0);
    EXPECT_EQ(content.box.getSelectedId(), 1);
}
} // namespace
