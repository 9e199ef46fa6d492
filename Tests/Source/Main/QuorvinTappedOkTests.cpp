// The built Quorvin driven as a user with a touchpad drives it: Studio Info typed into the Application Settings
// and confirmed by one tap on Ok, whose press and release reach the window together.

#include "Source/Main/QuorvinRunFixture.h"
#include "Support/XWindowTool.h"

#include <csignal>
#include <string>

namespace
{
using Quorvin::Test::pollUntil;
using Quorvin::Test::Run::appStartTimeout;
using Quorvin::Test::Run::endedWithCode;
using Quorvin::Test::Run::focusedWindow;
using Quorvin::Test::Run::pressKeysIn;
using Quorvin::Test::Run::QuorvinApplicationTest;
using Quorvin::Test::Run::readWholeFile;
using Quorvin::Test::Run::toolOutput;
using Quorvin::Test::Run::visibleWindowOf;

constexpr std::chrono::milliseconds tappedOkRetryPause{1000};

// A place inside the Studio Info editor of the General page, from the settings window's top left; and the middle
// of Ok from its bottom right.
const std::string studioInfoX = "470", studioInfoY = "250";
constexpr int okFromRight = 70, okFromBottom = 22;
} // namespace

TEST_F(QuorvinApplicationTest, StudioInfoTypedAndConfirmedByOneTapOnOkIsStored)
{
    writeSettingsOfAnEarlierRun();
    auto& quorvin = start();
    ASSERT_NO_FATAL_FAILURE(waitUntilUpAndRunning(quorvin));
    std::string window;
    ASSERT_TRUE(pollUntil([&] { return !(window = visibleWindowOf(quorvin.pid)).empty(); }, appStartTimeout));

    std::string settings;
    ASSERT_TRUE(pollUntil([&] {
        window = visibleWindowOf(quorvin.pid);
        toolOutput({"xdotool", "mousemove", "--window", window, "150", "200", "click", "1"});
        pressKeysIn(window, {"ctrl+p"});
        return !(settings = visibleWindowOf(quorvin.pid, "^Application Settings$")).empty();
    }, appStartTimeout, tappedOkRetryPause)) << logText();

    // The click into the editor gives the window the focus; a click that comes before the window takes clicks is
    // given again.
    ASSERT_TRUE(pollUntil([&] {
        settings = visibleWindowOf(quorvin.pid, "^Application Settings$");
        toolOutput({"xdotool", "mousemove", "--window", settings, studioInfoX, studioInfoY, "click", "1"});
        return pollUntil([&] { return focusedWindow(true) == settings; }, tappedOkRetryPause);
    }, appStartTimeout, tappedOkRetryPause)) << "the settings window took no focus";
    toolOutput({"xdotool", "type", "--delay", "20", "Tapped Studio"});

    // Press and release in one go, with no pause between them: both reach the window before it runs anything else.
    auto geometry = Quorvin::Test::windowGeometry(settings);
    const auto okX = std::to_string(geometry["WIDTH"] - okFromRight);
    const auto okY = std::to_string(geometry["HEIGHT"] - okFromBottom);
    toolOutput({"xdotool", "mousemove", "--window", settings, okX, okY, "mousedown", "1", "mouseup", "1"});
    ASSERT_TRUE(pollUntil([&] { return visibleWindowOf(quorvin.pid, "^Application Settings$").empty(); },
                          appStartTimeout))
        << "Ok did not close the settings";
    EXPECT_THAT(readWholeFile(applicationSettingsFile()), testing::HasSubstr("\"Tapped Studio\""));

    ASSERT_EQ(::kill(quorvin.pid, SIGTERM), 0);
    EXPECT_TRUE(endedWithCode(waitForEnd(quorvin), 0)) << logText();
}
