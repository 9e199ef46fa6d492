// The built Quorvin with developer access: Ctrl+Alt+T opens the test dialog, and a number of busy threads that is
// no number is refused with a box while the program stays up.

#include "Source/Main/QuorvinRunFixture.h"

#include <chrono>
#include <csignal>
#include <string>

namespace
{
using Quorvin::Test::pollUntil;
using Quorvin::Test::Run::appStartTimeout;
using Quorvin::Test::Run::endedWithCode;
using Quorvin::Test::Run::QuorvinApplicationTest;
using Quorvin::Test::Run::pressKeysIn;
using Quorvin::Test::Run::toolOutput;
using Quorvin::Test::Run::visibleWindowOf;

constexpr std::chrono::milliseconds testDialogRetryPause{500};

void pressIn(const std::string& window, const std::string& key)
{
    pressKeysIn(window, {key});
}
} // namespace

TEST_F(QuorvinApplicationTest, WithDeveloperAccessCtrlAltTOpensTheTestDialogWhichRefusesABusyThreadCountThatIsNoNumber)
{
    auto& quorvin = start({}, {}, {{"QUORVIN_DEVELOPER", "1"}});
    ASSERT_NO_FATAL_FAILURE(waitUntilUpAndRunning(quorvin));
    std::string window;
    ASSERT_TRUE(pollUntil([&] { return !(window = visibleWindowOf(quorvin.pid)).empty(); }, appStartTimeout));

    // A first start shows What's New above the middle of the main window, where the dialog opens: it moves aside.
    std::string whatsNew;
    if (pollUntil([&] { return !(whatsNew = visibleWindowOf(quorvin.pid, "^What's New$")).empty(); },
                  std::chrono::seconds(10)))
        toolOutput({"xdotool", "windowmove", whatsNew, "1290", "0"});

    const auto openTestDialog = [&] {
        std::string dialog;
        pollUntil([&] {
            toolOutput({"xdotool", "mousemove", "--window", window, "150", "200", "click", "1"});
            pressIn(window, "ctrl+alt+t");
            return !(dialog = visibleWindowOf(quorvin.pid, "^Test Dialog$")).empty();
        }, appStartTimeout, testDialogRetryPause);
        return dialog;
    };

    auto dialog = openTestDialog();
    ASSERT_FALSE(dialog.empty()) << logText();
    EXPECT_TRUE(pollUntil([&] {
        // Taps of Ctrl and Alt first: the dialog opened on Ctrl+Alt+T, and a release of those that reached another
        // window leaves JUCE taking them for held, so that Escape would arrive as Ctrl+Alt+Escape and close nothing.
        pressKeysIn(dialog, {"ctrl", "alt", "Escape"});
        return visibleWindowOf(quorvin.pid, "^Test Dialog$").empty();
    }, appStartTimeout, testDialogRetryPause));

    // The busy-thread field edits on a single click; the click on Start ends the edit and starts.
    dialog = openTestDialog();
    ASSERT_FALSE(dialog.empty()) << logText();
    // Start sits 40 pixels above the bottom of the dialog, whatever height its window got.
    const auto geometry = toolOutput({"xdotool", "getwindowgeometry", "--shell", dialog});
    const auto heightAt = geometry.find("HEIGHT=");
    ASSERT_NE(heightAt, std::string::npos) << geometry;
    const auto startY = std::to_string(std::stoi(geometry.substr(heightAt + 7)) - 60);
    std::string box;
    ASSERT_TRUE(pollUntil([&] {
        toolOutput({"xdotool", "windowfocus", dialog, "mousemove", "--window", dialog, "245", "440", "click", "1"});
        toolOutput({"xdotool", "key", "ctrl+a", "BackSpace", "a", "b", "c"});
        toolOutput({"xdotool", "mousemove", "--window", dialog, "342", startY, "click", "1"});
        return pollUntil([&] { return !visibleWindowOf(quorvin.pid, "^Error$").empty(); }, std::chrono::seconds(2)) && !(box = visibleWindowOf(quorvin.pid, "^Error$")).empty();
    }, appStartTimeout, testDialogRetryPause)) << logText();
    EXPECT_TRUE(pollUntil([&] {
        pressIn(box, "Return");
        return visibleWindowOf(quorvin.pid, "^Error$").empty();
    }, appStartTimeout, testDialogRetryPause));

    EXPECT_EQ(::kill(quorvin.pid, 0), 0);
    EXPECT_FALSE(visibleWindowOf(quorvin.pid, "^Test Dialog$").empty());
    EXPECT_EQ(logText().find("Test Dialog settings:"), std::string::npos);

    ASSERT_EQ(::kill(quorvin.pid, SIGTERM), 0);
    EXPECT_TRUE(endedWithCode(waitForEnd(quorvin), 0));
}
