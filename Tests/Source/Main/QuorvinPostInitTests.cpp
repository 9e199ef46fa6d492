// The built Quorvin after its start: where it puts its window, and the update it offers when the web site
// (a stand-in on 127.0.0.1) reports a newer version.

#include "Source/Main/QuorvinRunFixture.h"
#include "Support/UpdateTestServer.h"

#include <juce_graphics/juce_graphics.h>

namespace
{
namespace fs = std::filesystem;
using Quorvin::Test::pollUntil;
using Quorvin::Test::UpdateTestServer;
using Quorvin::Test::Run::appStartTimeout;
using Quorvin::Test::Run::endedWithCode;
using Quorvin::Test::Run::pressKeyInVisibleWindow;
using Quorvin::Test::Run::QuorvinApplicationTest;
using Quorvin::Test::Run::QuorvinProcess;
using Quorvin::Test::Run::readWholeFile;
using Quorvin::Test::Run::toolOutput;
using Quorvin::Test::Run::visibleWindowOf;
using testing::HasSubstr;

std::map<std::string, int> geometryOf(const std::string& window)
{
    std::map<std::string, int> values;
    std::istringstream lines(toolOutput({"xdotool", "getwindowgeometry", "--shell", window}));
    for (std::string line; std::getline(lines, line);)
        if (const auto equals = line.find('='); equals != std::string::npos)
            values[line.substr(0, equals)] = std::atoi(line.c_str() + equals + 1);
    return values;
}

// The window's bounds once it shows them (a window just mapped may not answer yet).
juce::Rectangle<int> shownBounds(pid_t process)
{
    std::map<std::string, int> geometry;
    std::string window;
    pollUntil([&] {
        window = visibleWindowOf(process);
        geometry = window.empty() ? std::map<std::string, int>{} : geometryOf(window);
        return geometry["WIDTH"] > 0;
    }, appStartTimeout);
    return {geometry["X"], geometry["Y"], geometry["WIDTH"], geometry["HEIGHT"]};
}

class QuorvinPostInitTest : public QuorvinApplicationTest
{
protected:
    void runUntilUp(QuorvinProcess& quorvin) { ASSERT_NO_FATAL_FAILURE(waitUntilUpAndRunning(quorvin)); }

    void stop(QuorvinProcess& quorvin)
    {
        ASSERT_EQ(::kill(quorvin.pid, SIGTERM), 0);
        EXPECT_TRUE(endedWithCode(waitForEnd(quorvin), 0));
    }

    // The content's place and size that the last run kept.
    juce::Rectangle<int> savedGeometry() const
    {
        const auto general = juce::JSON::parse(juce::File(applicationSettingsFile().string()))["application_settings"]["general"];
        return {general["WindowPositionX"], general["WindowPositionY"], general["WindowSizeWidth"],
                general["WindowSizeHeight"]};
    }

    // Writes the window values into the settings file a run left.
    void saveGeometry(const juce::Rectangle<int>& content)
    {
        const juce::File file(applicationSettingsFile().string());
        auto document = juce::JSON::parse(file.loadFileAsString());
        auto* general = document["application_settings"]["general"].getDynamicObject();
        ASSERT_NE(general, nullptr) << file.loadFileAsString();
        general->setProperty("WindowPositionX", content.getX());
        general->setProperty("WindowPositionY", content.getY());
        general->setProperty("WindowSizeWidth", content.getWidth());
        general->setProperty("WindowSizeHeight", content.getHeight());
        ASSERT_TRUE(file.replaceWithText(juce::JSON::toString(document)));
    }
};
} // namespace

// The defaults are the window's, its menu bar inside; the settings keep the content's place and size, which
// the next start puts back inside the window's frame, so that restarts neither move nor shrink the window.
TEST_F(QuorvinPostInitTest, DefaultsWithoutSavedGeometryAndTheSavedGeometryAfterARestart)
{
    std::istringstream screen(toolOutput({"xdotool", "getdisplaygeometry"}));
    int screenWidth = 0;
    int screenHeight = 0;
    screen >> screenWidth >> screenHeight;
    if (screenWidth < 1700 || screenHeight < 1050)
        GTEST_SKIP() << "needs a screen of at least 1700 x 1050 (test.sh starts one of 1920 x 1080)";

    // Unreadable settings are replaced by the defaults, written out: the window takes its default place.
    fs::create_directories(applicationSettingsFile().parent_path());
    std::ofstream(applicationSettingsFile()) << "{}";
    auto& first = start();
    ASSERT_NO_FATAL_FAILURE(runUntilUp(first));
    EXPECT_EQ(shownBounds(first.pid), juce::Rectangle<int>(150, 150, 1280, 853));
    ASSERT_NO_FATAL_FAILURE(stop(first));
    const auto firstContent = savedGeometry();
    const int bar = firstContent.getY() - 150;
    EXPECT_GT(bar, 0) << "the menu bar lies above the content";
    EXPECT_EQ(firstContent, juce::Rectangle<int>(150, 150 + bar, 1280, 853 - bar));

    const juce::Rectangle<int> saved(200, 100, 1400, 900);
    ASSERT_NO_FATAL_FAILURE(saveGeometry(saved));
    fs::remove_all(m_folder / "home/.config/Quorvin/log");
    auto& second = start();
    ASSERT_NO_FATAL_FAILURE(runUntilUp(second));
    EXPECT_EQ(shownBounds(second.pid), juce::Rectangle<int>(200, 100 - bar, 1400, 900 + bar));
    ASSERT_NO_FATAL_FAILURE(stop(second));
    EXPECT_EQ(savedGeometry(), saved);
}

// A settings file of an older release, without most of its members, keeps the one it has; then a window far off
// the screen and far larger than it, as a hand edit leaves it: Quorvin starts with its window on the screen, and
// the next start finds that window saved.
TEST_F(QuorvinPostInitTest, AnOlderSettingsFileKeepsItsSettingsAndAWindowBeyondTheScreenStartsOnIt)
{
    std::istringstream screen(toolOutput({"xdotool", "getdisplaygeometry"}));
    int screenWidth = 0;
    int screenHeight = 0;
    screen >> screenWidth >> screenHeight;
    ASSERT_GT(screenWidth, 0);
    const juce::Rectangle<int> onScreen(0, 0, screenWidth, screenHeight);

    fs::create_directories(applicationSettingsFile().parent_path());
    std::ofstream(applicationSettingsFile()) << R"({"application_settings": {"general": {"StudioInfo": "Studio B"}}})";
    auto& first = start();
    ASSERT_NO_FATAL_FAILURE(runUntilUp(first));
    ASSERT_NO_FATAL_FAILURE(stop(first));
    EXPECT_THAT(readWholeFile(applicationSettingsFile()), HasSubstr("\"StudioInfo\": \"Studio B\""));

    ASSERT_NO_FATAL_FAILURE(saveGeometry({-30000, -30000, 31000, 31000}));
    fs::remove_all(m_folder / "home/.config/Quorvin/log");
    auto& second = start();
    ASSERT_NO_FATAL_FAILURE(runUntilUp(second));
    const auto shown = shownBounds(second.pid);
    EXPECT_TRUE(onScreen.contains(shown)) << shown.toString() << " on " << onScreen.toString();
    ASSERT_NO_FATAL_FAILURE(stop(second));
    EXPECT_TRUE(onScreen.contains(savedGeometry())) << savedGeometry().toString();
}

TEST_F(QuorvinPostInitTest, NewerVersionOffersTheUpdatePageAndOpenShowsItInTheBrowser)
{
    UpdateTestServer server("2.2.0");
    ASSERT_TRUE(server.isRunning());
    // The browser is a stand-in that notes what it was asked to open.
    const auto tools = m_folder / "bin";
    const auto opened = m_folder / "opened.txt";
    fs::create_directories(tools);
    std::ofstream(tools / "xdg-open") << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << opened.string() << "'\n";
    fs::permissions(tools / "xdg-open", fs::perms::owner_all);
    const char* path = std::getenv("PATH");

    auto& quorvin = start({}, {}, {{"QUORVIN_UPDATE_URL", server.address()},
                                   {"PATH", tools.string() + ":" + (path != nullptr ? path : "/usr/bin:/bin")}});
    ASSERT_NO_FATAL_FAILURE(runUntilUp(quorvin));
    std::string box;
    ASSERT_TRUE(pollUntil([&] { return !(box = visibleWindowOf(quorvin.pid, "^Update Available$")).empty(); },
                          appStartTimeout)) << logText();
    // Open is the box's Return key; sent again until the browser has been asked, as a box just shown may
    // not take keys yet.
    ASSERT_TRUE(pollUntil([&] {
        pressKeyInVisibleWindow(quorvin.pid, "^Update Available$", "Return");
        return fs::exists(opened) && !readWholeFile(opened).empty();
    }, appStartTimeout, std::chrono::milliseconds(200)));
    EXPECT_EQ(readWholeFile(opened), "https://quorvin.invalid/update/\n");
    EXPECT_THAT(logText(), HasSubstr("(VX::Web::VxUpdateHandler::checkForUpdate):Quorvin update available.\n"));
    EXPECT_THAT(server.records(), HasSubstr("[\"device_id\", \"N/A\"]"));

    ASSERT_NO_FATAL_FAILURE(stop(quorvin));
}
