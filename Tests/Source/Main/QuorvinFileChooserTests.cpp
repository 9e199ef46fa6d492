// The built Quorvin's file choosers, JUCE's own and the desktop's (zenity), on a bare X server and under a window
// manager: modal like every dialog, above the windows kept on top and with the keys when they open, and never in the
// way of a quit.

#include "Source/Main/QuorvinRunFixture.h"
#include "Source/Main/ScopedWindowManager.h"
#include "Source/Main/WindowStacking.h"
#include "Support/XWindowTool.h"

#include <chrono>
#include <csignal>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;
using Quorvin::Test::findWindowOfProcessTree;
using Quorvin::Test::pollUntil;
using Quorvin::Test::Run::appStartTimeout;
using Quorvin::Test::Run::endedWithCode;
using Quorvin::Test::Run::focusedWindow;
using Quorvin::Test::Run::pressKeysIn;
using Quorvin::Test::Run::QuorvinApplicationTest;
using Quorvin::Test::Run::QuorvinProcess;
using Quorvin::Test::Run::readWholeFile;
using Quorvin::Test::Run::toolOutput;
using Quorvin::Test::Run::visibleWindowOf;
using Quorvin::Test::Run::writeStereoTone;

constexpr std::chrono::milliseconds chooserRetryPause{500};
constexpr std::chrono::seconds chooserEffectTimeout{10};
// How long a key or a click is given to do what it must not do.
constexpr std::chrono::seconds chooserNothingHappensTimeout{1};
const std::string addTracksTitle = "^Select One or More Audio Files to Add$";
const std::string layoutSettingsTitle = "^Virtual Lathe Settings$";

enum class ChooserKind
{
    Own,
    Desktop
};

struct ChooserCase
{
    const char* name;
    ChooserKind kind;
    bool windowManager;
};

std::size_t countOccurrences(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

std::size_t countVisibleWindows(const std::string& namePattern)
{
    std::istringstream lines(toolOutput({"xdotool", "search", "--onlyvisible", "--name", namePattern}));
    std::size_t count = 0;
    for (std::string line; std::getline(lines, line);)
        count += line.empty() ? 0 : 1;
    return count;
}

// Gone, or ended and waiting only to be reaped.
bool processIsGone(pid_t process)
{
    const auto state = Quorvin::Test::processStatusOf(process).state;
    return state == 0 || state == 'Z';
}

// Quorvin on a saved project of one track, under openbox when the case says so; the desktop's chooser is zenity
// where it is on the search path, and JUCE's own when the search path finds no chooser program.
class QuorvinFileChooserTest : public QuorvinApplicationTest
{
protected:
    void startOnProject(bool windowManager, ChooserKind kind)
    {
        std::map<std::string, std::string> environment;
        if (kind == ChooserKind::Own)
        {
            fs::create_directories(m_folder / "no-programs");
            environment.emplace("PATH", (m_folder / "no-programs").string());
        }
        else if (toolOutput({"sh", "-c", "command -v zenity"}).empty())
            GTEST_SKIP() << "zenity is not installed (scripts/install-deps.sh installs it)";
        m_window_manager_runs = windowManager;
        if (windowManager)
        {
            m_window_manager.emplace();
            ASSERT_TRUE(m_window_manager->isRunning()) << "openbox did not start (scripts/install-deps.sh installs it)";
        }

        const auto tone = m_folder / "tone.wav";
        ASSERT_TRUE(writeStereoTone(tone, 2, 440.0, 0.25f));
        const auto bundle = m_folder / "home/X.quorvin";
        fs::create_directories(bundle.parent_path());
        writeOneTrackProject(bundle, "Album X", tone);
        ASSERT_TRUE(fs::exists(bundle));
        writeSettingsOfAnEarlierRun();
        m_quorvin = &start({bundle.string()}, {}, environment);
        ASSERT_NO_FATAL_FAILURE(waitUntilUpAndRunning(*m_quorvin));
        ASSERT_TRUE(pollUntil([&] { return !(m_main = visibleWindowOf(m_quorvin->pid)).empty(); }, appStartTimeout));
        ASSERT_TRUE(pollUntil([&] {
            return logText().find("triggered by event <ProjectProcessingDidFinish>") != std::string::npos;
        }, appStartTimeout)) << "the project did not load\n" << logText();
    }

    // Types the keys into the main window until the command has run and the window shows; answers the window.
    std::string openWithKeys(const std::string& keys, const std::string& command, const std::string& windowName)
    {
        std::string opened;
        pollUntil([&] {
            if (countOccurrences(logText(), "Executing command " + command) == 0)
                pressKeysIn(m_main, {keys});
            return pollUntil([&] { return !(opened = findWindowOfProcessTree(m_quorvin->pid, windowName)).empty(); },
                             chooserRetryPause * 3);
        }, appStartTimeout, chooserRetryPause);
        return opened;
    }

    bool isAbove(const std::string& upper, const std::string& lower) const
    {
        return m_window_manager_runs ? Quorvin::Test::Run::isManagedAbove(upper, lower)
                                     : Quorvin::Test::Run::isStackedAbove(upper, lower);
    }

    bool hasTheFocus(const std::string& window) const
    {
        return m_window_manager_runs ? Quorvin::Test::Run::activeWindow() == window : focusedWindow() == window;
    }

    // A click on a part of the main window that takes no keys and lies clear of the other windows.
    void clickMainWindowBeside(const std::vector<std::string>& others)
    {
        auto main = Quorvin::Test::windowGeometry(m_main);
        const auto isClear = [&](int x, int y) {
            for (const auto& other : others)
            {
                auto geometry = Quorvin::Test::windowGeometry(other);
                if (x >= geometry["X"] && x < geometry["X"] + geometry["WIDTH"] && y >= geometry["Y"]
                    && y < geometry["Y"] + geometry["HEIGHT"])
                    return false;
            }
            return true;
        };
        for (const auto& [x, y] : {std::pair{150, 200}, std::pair{150, main["HEIGHT"] - 20}, std::pair{20, 120}})
            if (isClear(main["X"] + x, main["Y"] + y))
            {
                toolOutput({"xdotool", "mousemove", "--window", m_main, std::to_string(x), std::to_string(y), "click",
                            "1"});
                return;
            }
        ADD_FAILURE() << "no point of the main window lies clear of the other windows";
    }

    std::size_t countInLog(const std::string& text) const { return countOccurrences(logText(), text); }

    std::optional<Quorvin::Test::Run::ScopedWindowManager> m_window_manager;
    bool m_window_manager_runs = false;
    QuorvinProcess* m_quorvin = nullptr;
    std::string m_main;
};

class QuorvinAddTracksChooserTest : public QuorvinFileChooserTest, public testing::WithParamInterface<ChooserCase>
{
};

// Add Tracks with the lathe settings open: the chooser opens above both windows with the keys; a click on the main
// window brings it up again, Space plays nothing and Ctrl+T opens no second chooser; a close of the main window waits
// for the chooser, and a stop request ends the chooser and the application.
TEST_P(QuorvinAddTracksChooserTest, TheChooserIsModalAboveTheSettingsAndEndsWithTheApplication)
{
    const auto& chooserCase = GetParam();
    ASSERT_NO_FATAL_FAILURE(startOnProject(chooserCase.windowManager, chooserCase.kind));
    if (IsSkipped())
        return;

    const auto settings = openWithKeys("ctrl+l", "ShowLayoutSettings", layoutSettingsTitle);
    ASSERT_FALSE(settings.empty()) << logText();
    toolOutput({"xdotool", "windowmove", settings, "1100", "300"});
    const auto chooser = openWithKeys("ctrl+t", "TracklistAddTracks", addTracksTitle);
    ASSERT_FALSE(chooser.empty()) << logText();
    const auto chooserProcess = std::atoi(toolOutput({"xdotool", "getwindowpid", chooser}).c_str());

    EXPECT_TRUE(pollUntil([&] { return hasTheFocus(chooser); }, chooserEffectTimeout))
        << "the chooser did not get the keys when it opened; they are with " << focusedWindow();
    EXPECT_TRUE(pollUntil([&] { return isAbove(chooser, m_main) && isAbove(chooser, settings); }, chooserEffectTimeout))
        << "the chooser opened below the main window or the settings";

    clickMainWindowBeside({chooser, settings});
    EXPECT_TRUE(pollUntil([&] { return hasTheFocus(chooser) && isAbove(chooser, m_main); }, chooserEffectTimeout))
        << "a click on the main window left the chooser below it or without the keys";
    EXPECT_TRUE(isAbove(chooser, settings));

    const auto played = countInLog("Executing command TransportTogglePlayback");
    pressKeysIn(m_main, {"space"});
    EXPECT_FALSE(pollUntil([&] { return countInLog("Executing command TransportTogglePlayback") > played; },
                           chooserNothingHappensTimeout))
        << "Space played while the chooser was open";
    pressKeysIn(m_main, {"ctrl+t"});
    EXPECT_FALSE(pollUntil([&] {
        return countInLog("Executing command TracklistAddTracks") > 1 || countVisibleWindows(addTracksTitle) > 1;
    }, chooserNothingHappensTimeout)) << "a second chooser opened";

    // The close waits for the chooser, which stays in view.
    ASSERT_TRUE(Quorvin::Test::Run::askToClose(m_main));
    EXPECT_FALSE(pollUntil([&] {
        int status = 0;
        return ::waitpid(m_quorvin->pid, &status, WNOHANG) == m_quorvin->pid;
    }, chooserNothingHappensTimeout)) << "the application ended under the open chooser";
    EXPECT_TRUE(pollUntil([&] { return isAbove(chooser, m_main); }, chooserEffectTimeout));

    ASSERT_EQ(::kill(m_quorvin->pid, SIGTERM), 0);
    EXPECT_TRUE(endedWithCode(waitForEnd(*m_quorvin), 0)) << "the stop request did not end Quorvin\n"
                                                           << readWholeFile(m_quorvin->output);
    if (chooserCase.kind == ChooserKind::Desktop)
    {
        EXPECT_TRUE(pollUntil([&] { return processIsGone(chooserProcess); }, chooserEffectTimeout))
            << "the chooser's process " << chooserProcess << " outlived the application";
    }
}

const ChooserCase addTracksCases[] = {
    {"OwnOnABareXServer", ChooserKind::Own, false},
    {"OwnUnderAWindowManager", ChooserKind::Own, true},
    {"ZenityOnABareXServer", ChooserKind::Desktop, false},
    {"ZenityUnderAWindowManager", ChooserKind::Desktop, true},
};

INSTANTIATE_TEST_SUITE_P(Choosers, QuorvinAddTracksChooserTest, testing::ValuesIn(addTracksCases),
                         [](const testing::TestParamInfo<ChooserCase>& info) { return std::string(info.param.name); });

struct TypedNameCase
{
    const char* name;
    bool windowManager;
};

class QuorvinChooserKeysTest : public QuorvinFileChooserTest, public testing::WithParamInterface<TypedNameCase>
{
};

// The project choosers opened by their keys take a name typed at once: Save As saves under it, Open opens the
// bundle of that name.
TEST_P(QuorvinChooserKeysTest, ANameTypedAtOnceLandsInTheFileNameBox)
{
    ASSERT_NO_FATAL_FAILURE(startOnProject(GetParam().windowManager, ChooserKind::Own));

    ASSERT_FALSE(openWithKeys("ctrl+shift+s", "ProjectSaveAs", "^Save as…$").empty()) << logText();
    toolOutput({"xdotool", "type", "--delay", "20", "Typed Name"});
    toolOutput({"xdotool", "key", "Return"});
    const auto typedBundle = m_folder / "home/Typed Name.quorvin";
    EXPECT_TRUE(pollUntil([&] { return fs::exists(typedBundle); }, appStartTimeout))
        << "the typed name was not saved\n" << logText();
    ASSERT_TRUE(pollUntil([&] { return findWindowOfProcessTree(m_quorvin->pid, "^Save as…$").empty(); },
                          appStartTimeout));

    const auto tone = m_folder / "tone.wav";
    writeOneTrackProject(m_folder / "home/Y.quorvin", "Album Y", tone);
    ASSERT_FALSE(openWithKeys("ctrl+o", "ProjectOpen", "^Select Project File to Open$").empty()) << logText();
    toolOutput({"xdotool", "type", "--delay", "20", "Y.quorvin"});
    toolOutput({"xdotool", "key", "Return"});
    EXPECT_TRUE(pollUntil([&] { return !visibleWindowOf(m_quorvin->pid, "Album Y").empty(); }, appStartTimeout))
        << "the typed name was not opened\n" << logText();

    ASSERT_EQ(::kill(m_quorvin->pid, SIGTERM), 0);
    EXPECT_TRUE(endedWithCode(waitForEnd(*m_quorvin), 0));
}

const TypedNameCase typedNameCases[] = {
    {"OnABareXServer", false},
    {"UnderAWindowManager", true},
};

INSTANTIATE_TEST_SUITE_P(Choosers, QuorvinChooserKeysTest, testing::ValuesIn(typedNameCases),
                         [](const testing::TestParamInfo<TypedNameCase>& info) { return std::string(info.param.name); });
} // namespace
