// The built Quorvin driven by keys through the X server: a command key opens its modal dialog, and the
// commands come back once the dialog is closed.

#include "Source/Main/QuorvinRunFixture.h"
#include "Source/Main/ScopedWindowManager.h"
#include "Source/Main/WindowStacking.h"
#include "Support/XWindowTool.h"

#include <chrono>
#include <csignal>
#include <sstream>
#include <string>
#include <utility>

namespace
{
using Quorvin::Test::pollUntil;
using Quorvin::Test::Run::appStartTimeout;
using Quorvin::Test::Run::endedWithCode;
using Quorvin::Test::Run::pressKeyInVisibleWindow;
using Quorvin::Test::Run::pressKeysIn;
using Quorvin::Test::Run::readWholeFile;
using Quorvin::Test::Run::QuorvinApplicationTest;
using Quorvin::Test::Run::toolOutput;
using Quorvin::Test::Run::visibleWindowOf;

constexpr std::chrono::milliseconds commandKeysRetryPause{500};
} // namespace

TEST_F(QuorvinApplicationTest, CtrlIOpensTheProjectInfoAndEscapeClosesItWithTheCommandsBack)
{
    auto& quorvin = start();
    ASSERT_NO_FATAL_FAILURE(waitUntilUpAndRunning(quorvin));
    std::string window;
    ASSERT_TRUE(pollUntil([&] { return !(window = visibleWindowOf(quorvin.pid)).empty(); }, appStartTimeout));

    // Keys reach the commands through the focused part of the window: a click into the track list puts it there.
    toolOutput({"xdotool", "mousemove", "--window", window, "150", "200", "click", "1"});

    // Twice: the second opening shows that closing the dialog gave the commands back.
    for (int round = 1; round <= 2; ++round)
    {
        SCOPED_TRACE(round);
        std::string info;
        // A key that reaches the window before it takes keys is lost: it is pressed again until the dialog shows.
        ASSERT_TRUE(pollUntil([&] {
            toolOutput({"xdotool", "mousemove", "--window", window, "150", "200", "click", "1"});
            pressKeysIn(window, {"ctrl+i"});
            return !(info = visibleWindowOf(quorvin.pid, "^Project Info$")).empty();
        }, appStartTimeout, commandKeysRetryPause)) << logText();
        EXPECT_TRUE(pollUntil([&] {
            pressKeyInVisibleWindow(quorvin.pid, "^Project Info$", "Escape");
            return visibleWindowOf(quorvin.pid, "^Project Info$").empty();
        }, appStartTimeout, commandKeysRetryPause));
    }

    ASSERT_EQ(::kill(quorvin.pid, SIGTERM), 0);
    EXPECT_TRUE(endedWithCode(waitForEnd(quorvin), 0));
}

namespace
{
// Every window of the process with that name, shown or hidden.
int countLayoutWindowsOf(pid_t process)
{
    std::istringstream lines(toolOutput(
        {"xdotool", "search", "--all", "--pid", std::to_string(process), "--name", "^Virtual Lathe Settings$"}));
    int count = 0;
    for (std::string line; std::getline(lines, line);)
        count += line.empty() ? 0 : 1;
    return count;
}
} // namespace

TEST_F(QuorvinApplicationTest, CtrlLShowsTheOneVirtualLatheSettingsWindowAgainAndAgain)
{
    auto& quorvin = start();
    ASSERT_NO_FATAL_FAILURE(waitUntilUpAndRunning(quorvin));
    std::string window;
    ASSERT_TRUE(pollUntil([&] { return !(window = visibleWindowOf(quorvin.pid)).empty(); }, appStartTimeout));

    std::string first;
    for (int round = 1; round <= 2; ++round)
    {
        SCOPED_TRACE(round);
        std::string settings;
        ASSERT_TRUE(pollUntil([&] {
            toolOutput({"xdotool", "mousemove", "--window", window, "150", "200", "click", "1"});
            pressKeysIn(window, {"ctrl+l"});
            return !(settings = visibleWindowOf(quorvin.pid, "^Virtual Lathe Settings$")).empty();
        }, appStartTimeout, commandKeysRetryPause)) << logText();
        const auto geometry = Quorvin::Test::windowGeometry(settings);
        EXPECT_EQ(geometry.at("WIDTH"), 740);
        EXPECT_EQ(geometry.at("HEIGHT"), 680);
        EXPECT_EQ(countLayoutWindowsOf(quorvin.pid), 1);
        // The second command shows the same window again.
        if (round == 1)
            first = settings;
        else
            EXPECT_EQ(settings, first);
        // Escape hides it: the clean dialog closes without a question.
        EXPECT_TRUE(pollUntil([&] {
            pressKeyInVisibleWindow(quorvin.pid, "^Virtual Lathe Settings$", "Escape");
            return visibleWindowOf(quorvin.pid, "^Virtual Lathe Settings$").empty();
        }, appStartTimeout, commandKeysRetryPause));
    }

    ASSERT_EQ(::kill(quorvin.pid, SIGTERM), 0);
    EXPECT_TRUE(endedWithCode(waitForEnd(quorvin), 0));
}

// The settings windows are kept for the next showing and stay above the main window: a click on the main window
// raises it under the window manager, yet not over them, after they were closed and opened again as at first.
TEST_F(QuorvinApplicationTest, TheSettingsWindowsStayAboveTheMainWindowEachTimeTheyAreShown)
{
    Quorvin::Test::Run::ScopedWindowManager windowManager;
    ASSERT_TRUE(windowManager.isRunning()) << "openbox did not start (scripts/install-deps.sh installs it)";
    // No What's New, a page kept on top that would take the clicks meant for the main window.
    writeSettingsOfAnEarlierRun();
    auto& quorvin = start();
    ASSERT_NO_FATAL_FAILURE(waitUntilUpAndRunning(quorvin));
    std::string window;
    ASSERT_TRUE(pollUntil([&] { return !(window = visibleWindowOf(quorvin.pid)).empty(); }, appStartTimeout));
    const auto clickMainWindow = [&window] {
        toolOutput({"xdotool", "mousemove", "--window", window, "150", "200", "click", "1"});
    };

    const std::pair<const char*, const char*> cases[] = {{"ctrl+l", "^Virtual Lathe Settings$"},
                                                         {"ctrl+k", "^Analysis Settings$"}};
    for (const auto& [key, title] : cases)
        for (int round = 1; round <= 2; ++round)
        {
            SCOPED_TRACE(std::string(title) + " shown " + std::to_string(round) + " time(s)");
            std::string settings;
            ASSERT_TRUE(pollUntil([&] {
                clickMainWindow();
                pressKeysIn(window, {key});
                return !(settings = visibleWindowOf(quorvin.pid, title)).empty();
            }, appStartTimeout, commandKeysRetryPause)) << logText();

            // A settings window placed where an earlier run left it may lie over the point clicked: it goes to
            // the far corner, so that the click lands on the main window.
            toolOutput({"xdotool", "windowmove", settings, "1500", "800"});
            // The window manager focuses and raises the clicked window in one go: once the main window is the
            // active one, it has been raised as far as it goes. A raise that arrives later still shows within the
            // second given to it. A click the window manager takes while it still manages the new window is lost.
            EXPECT_TRUE(pollUntil([&] {
                clickMainWindow();
                return Quorvin::Test::Run::activeWindow() == window;
            }, std::chrono::seconds(5), commandKeysRetryPause))
                << "the click did not reach the main window";
            EXPECT_FALSE(pollUntil([&] { return Quorvin::Test::Run::isManagedAbove(window, settings); },
                                   std::chrono::seconds(1)))
                << "the main window covers the settings";
            EXPECT_TRUE(Quorvin::Test::Run::isManagedAbove(settings, window));
            EXPECT_TRUE(Quorvin::Test::Run::holdsWindowState(settings, "_NET_WM_STATE_ABOVE"));

            EXPECT_TRUE(pollUntil([&] {
                pressKeyInVisibleWindow(quorvin.pid, title, "Escape");
                return visibleWindowOf(quorvin.pid, title).empty();
            }, appStartTimeout, commandKeysRetryPause));
        }

    ASSERT_EQ(::kill(quorvin.pid, SIGTERM), 0);
    EXPECT_TRUE(endedWithCode(waitForEnd(quorvin), 0));
}

// The quit deletes a dialog left open before the services its content refers to (the settings dialog's audio
// device page refers to the audio device handler).
TEST_F(QuorvinApplicationTest, CtrlPOpensTheApplicationSettingsAndAStopRequestWhileTheyAreOpenEndsWithExitCodeZero)
{
    auto& quorvin = start();
    ASSERT_NO_FATAL_FAILURE(waitUntilUpAndRunning(quorvin));
    std::string window;
    ASSERT_TRUE(pollUntil([&] { return !(window = visibleWindowOf(quorvin.pid)).empty(); }, appStartTimeout));
    ASSERT_TRUE(pollUntil([&] {
        toolOutput({"xdotool", "mousemove", "--window", window, "150", "200", "click", "1"});
        pressKeysIn(window, {"ctrl+p"});
        return !visibleWindowOf(quorvin.pid, "^Application Settings$").empty();
    }, appStartTimeout, commandKeysRetryPause)) << logText();

    ASSERT_EQ(::kill(quorvin.pid, SIGTERM), 0);
    EXPECT_TRUE(endedWithCode(waitForEnd(quorvin), 0)) << readWholeFile(quorvin.output);
    EXPECT_THAT(logText(), testing::HasSubstr("Quorvin is shutting down. Exit code : 0 (Success)\n"));
}
