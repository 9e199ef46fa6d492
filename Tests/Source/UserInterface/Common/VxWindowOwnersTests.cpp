// Windows of this process on the test's display (a window manager nowhere, or openbox where it says so), as the
// X server and the window manager see them: the owner each window of the application is shown with, and JUCE
// putting one window behind another.
#include "UserInterface/Common/VxWindowOwners.h"

#include "Source/Main/ScopedWindowManager.h"
#include "Source/Main/WindowStacking.h"
#include "Source/UserInterface/Common/UserInterfaceTestSupport.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

namespace
{
using Quorvin::Test::pumpMessagesUntil;
using Quorvin::Test::Run::holdsWindowState;
using Quorvin::Test::Run::holdsWindowType;
using Quorvin::Test::Run::ownerOf;

// What JUCE asks of the display goes out with its next round trip (asking where the pointer is makes one).
std::string xWindowOf(juce::Component& window)
{
    juce::Desktop::getMousePosition();
    auto* peer = window.getPeer();
    return peer != nullptr ? std::to_string(reinterpret_cast<juce::pointer_sized_uint>(peer->getNativeHandle()))
                           : std::string();
}

// A window with a native title bar, as the application's are: JUCE builds it anew for that, and shows it on the
// way (hidden, for JUCE).
std::unique_ptr<juce::DialogWindow> makeOwnedTestWindow(const juce::String& title, bool onTop = false)
{
    auto window = std::make_unique<juce::DialogWindow>(title, juce::Colours::grey, true, true);
    window->setUsingNativeTitleBar(true);
    window->setBounds(200, 200, 300, 200);
    window->setAlwaysOnTop(onTop);
    return window;
}

class VxWindowOwnersTest : public testing::Test
{
protected:
    VxWindowOwnersTest()
    {
        m_main.setUsingNativeTitleBar(true);
        m_main.setBounds(0, 0, 1200, 800);
        m_main.setVisible(true);
    }

    ~VxWindowOwnersTest() override { juce::ModalComponentManager::getInstance()->cancelAllModalComponents(); }

    Quorvin::Test::StandaloneApplicationScope m_standalone;
    juce::ScopedJuceInitialiser_GUI m_juce;
    juce::DocumentWindow m_main{"Main", juce::Colours::grey, juce::DocumentWindow::allButtons};
    std::optional<VX::UI::VxWindowOwners> m_owners{std::in_place, m_main};
};
} // namespace

// A modal window is a modal dialog owned by the window it blocks: the main window, or the modal window below it;
// a window kept on top is owned by the main window; an ordinary window by none.
TEST_F(VxWindowOwnersTest, EachWindowIsShownOverTheWindowItBlocksOrIsKeptAbove)
{
    const auto main = xWindowOf(m_main);
    auto settings = makeOwnedTestWindow("Settings", true);
    settings->setVisible(true);
    auto page = makeOwnedTestWindow("Page");
    page->setVisible(true);
    auto dialog = makeOwnedTestWindow("Dialog");
    dialog->enterModalState(false);
    auto question = makeOwnedTestWindow("Question");
    question->enterModalState(false);

    EXPECT_EQ(ownerOf(xWindowOf(*settings)), main);
    EXPECT_EQ(ownerOf(xWindowOf(*page)), "");
    EXPECT_EQ(ownerOf(xWindowOf(*dialog)), main);
    EXPECT_EQ(ownerOf(xWindowOf(*question)), xWindowOf(*dialog));
    for (auto* modal : {dialog.get(), question.get()})
    {
        SCOPED_TRACE(modal->getName().toStdString());
        EXPECT_TRUE(holdsWindowType(xWindowOf(*modal), "_NET_WM_WINDOW_TYPE_DIALOG"));
        EXPECT_TRUE(holdsWindowState(xWindowOf(*modal), "_NET_WM_STATE_MODAL"));
    }
    EXPECT_FALSE(holdsWindowState(xWindowOf(*settings), "_NET_WM_STATE_MODAL"));
    EXPECT_FALSE(holdsWindowType(xWindowOf(*m_main.getTopLevelComponent()), "_NET_WM_WINDOW_TYPE_DIALOG"));
}

// Opened from a window other than the main one (a settings window kept on top), the first modal window stands over
// that one; and a window whose owner is gone gets another when the next window shows.
TEST_F(VxWindowOwnersTest, TheFirstModalWindowStandsOverTheWindowWithTheKeysAndALostOwnerIsReplaced)
{
    auto settings = makeOwnedTestWindow("Settings", true);
    auto field = std::make_unique<juce::TextEditor>();
    field->setBounds(10, 10, 100, 24);
    settings->setContentNonOwned(field.get(), false);
    settings->setVisible(true);
    ASSERT_TRUE(pumpMessagesUntil([&] {
        field->grabKeyboardFocus();
        return field->hasKeyboardFocus(false);
    }, std::chrono::seconds(10)));
    ASSERT_TRUE(Quorvin::Test::pumpUntilQueuedCallsHaveRun());

    auto dialog = makeOwnedTestWindow("Dialog");
    dialog->enterModalState(false);
    auto question = makeOwnedTestWindow("Question");
    question->enterModalState(false);
    EXPECT_EQ(ownerOf(xWindowOf(*dialog)), xWindowOf(*settings));
    EXPECT_EQ(ownerOf(xWindowOf(*question)), xWindowOf(*dialog));

    dialog.reset();
    auto next = makeOwnedTestWindow("Next", true);
    next->setVisible(true);
    EXPECT_EQ(ownerOf(xWindowOf(*question)), xWindowOf(*settings));
    settings->clearContentComponent();
}

// A box of the start, shown before the main window is, stands over the main window once that shows.
TEST_F(VxWindowOwnersTest, ABoxShownBeforeTheMainWindowStandsOverItOnceItShows)
{
    m_main.setVisible(false);
    auto box = makeOwnedTestWindow("Box");
    box->enterModalState(false);
    EXPECT_EQ(ownerOf(xWindowOf(*box)), "");
    m_main.setVisible(true);
    EXPECT_EQ(ownerOf(xWindowOf(*box)), xWindowOf(m_main));
}

// The lower window goes directly below the upper one, never the upper below the lower (XRestackWindows keeps its
// first window where it is); under a window manager, which stacks the frames it puts the windows in, through it.
TEST(JuceWindowRestackTest, AWindowPutBehindAnotherGoesDirectlyBelowIt)
{
    for (const bool managed : {false, true})
    {
        SCOPED_TRACE(managed ? "under openbox" : "without a window manager");
        std::optional<Quorvin::Test::Run::ScopedWindowManager> windowManager;
        if (managed)
            windowManager.emplace();
        const Quorvin::Test::StandaloneApplicationScope standalone;
        const juce::ScopedJuceInitialiser_GUI juce;
        if (managed)
            ASSERT_TRUE(windowManager->isRunning()) << "openbox did not start (scripts/install-deps.sh installs it)";
        const auto isAbove = [managed](const std::string& upper, const std::string& lower) {
            return managed ? Quorvin::Test::Run::isManagedAbove(upper, lower)
                           : Quorvin::Test::Run::isStackedAbove(upper, lower);
        };
        auto first = makeOwnedTestWindow("First");
        first->setVisible(true);
        auto second = makeOwnedTestWindow("Second");
        second->setVisible(true);
        // A window manager may keep a new window that does not get the keys below the one that has them.
        std::string firstWindow;
        std::string secondWindow;
        ASSERT_TRUE(pumpMessagesUntil([&] {
            firstWindow = xWindowOf(*first);
            secondWindow = xWindowOf(*second);
            return isAbove(firstWindow, secondWindow) || isAbove(secondWindow, firstWindow);
        }, std::chrono::seconds(10)));
        const bool secondOnTop = isAbove(secondWindow, firstWindow);
        auto& upper = secondOnTop ? *second : *first;
        auto& lower = secondOnTop ? *first : *second;
        const auto upperWindow = secondOnTop ? secondWindow : firstWindow;
        const auto lowerWindow = secondOnTop ? firstWindow : secondWindow;

        lower.getPeer()->toBehind(upper.getPeer());
        EXPECT_FALSE(pumpMessagesUntil([&] { return isAbove(lowerWindow, upperWindow); }, std::chrono::seconds(1)))
            << "the upper window went below the lower one";

        upper.getPeer()->toBehind(lower.getPeer());
        EXPECT_TRUE(pumpMessagesUntil([&] { return isAbove(lowerWindow, upperWindow); }, std::chrono::seconds(10)))
            << "the window did not go below the other";
    }
}
