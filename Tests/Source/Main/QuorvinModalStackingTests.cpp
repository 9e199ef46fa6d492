// The built Quorvin under the window managers users run (openbox, metacity) and on a bare X server: every modal
// window stays above the window it blocks, in the order opened, through clicks on the main window or on a lower
// dialog, activation of the main window as Alt+Tab does it, minimise and restore; the crash alert stays above the
// crashed window; and keys reach Quorvin after an Alt+Tab. The stacking is read from the X server.

#include "Source/Main/OtherApplicationWindow.h"
#include "Source/Main/QuorvinRunFixture.h"
#include "Source/Main/ScopedWindowManager.h"
#include "Source/Main/WindowStacking.h"
#include "Support/XWindowTool.h"

#include <sys/syscall.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <functional>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;
using Quorvin::Test::pollUntil;
using Quorvin::Test::Run::activeWindow;
using Quorvin::Test::Run::appStartTimeout;
using Quorvin::Test::Run::countLogLines;
using Quorvin::Test::Run::pressKeyInVisibleWindow;
using Quorvin::Test::Run::pressKeysIn;
using Quorvin::Test::Run::QuorvinApplicationTest;
using Quorvin::Test::Run::toolOutput;
using Quorvin::Test::Run::visibleWindowOf;
using Quorvin::Test::Run::WindowManager;

constexpr std::chrono::milliseconds stackingRetryPause{500};
constexpr std::chrono::seconds stackingTimeout{10};
// A window manager restacks within moments of an act; a wrong order that comes later still shows within this.
constexpr std::chrono::seconds stackingSettleTime{1};

struct StackingDesktop
{
    const char* name;
    std::optional<WindowManager> windowManager;
};

void PrintTo(const StackingDesktop& desktop, std::ostream* stream)
{
    *stream << desktop.name;
}

bool runXdotool(std::vector<std::string> arguments)
{
    arguments.insert(arguments.begin(), "xdotool");
    return Quorvin::Test::runTool(std::move(arguments)).exitCode == 0;
}

// The first visible window of the display with that name, whichever process shows it; empty while there is none.
std::string visibleWindowNamed(const std::string& namePattern)
{
    std::istringstream lines(toolOutput({"xdotool", "search", "--all", "--onlyvisible", "--name", namePattern}));
    std::string window;
    std::getline(lines, window);
    return window;
}

class QuorvinModalStackingTest : public QuorvinApplicationTest, public testing::WithParamInterface<StackingDesktop>
{
protected:
    void SetUp() override
    {
        QuorvinApplicationTest::SetUp();
        if (IsSkipped() || !GetParam().windowManager)
            return;
        m_window_manager.emplace(*GetParam().windowManager);
        ASSERT_TRUE(m_window_manager->isRunning())
            << Quorvin::Test::Run::ScopedWindowManager::nameOf(*GetParam().windowManager)
            << " did not start (scripts/install-deps.sh installs it)";
    }

    void TearDown() override
    {
        QuorvinApplicationTest::TearDown();
        m_window_manager.reset();
    }

    bool isManaged() const { return m_window_manager.has_value(); }

    // Quorvin up on a project of one track, which Space plays, with no What's New over its main window.
    void startQuorvin()
    {
        const auto tone = m_folder / "tone.wav";
        ASSERT_TRUE(Quorvin::Test::Run::writeStereoTone(tone, 3, 220.0, 0.5f));
        const auto bundle = m_folder / "stacking.quorvin";
        writeOneTrackProject(bundle, "Stacking", tone);
        writeSettingsOfAnEarlierRun();
        m_main = startOnLoadedProject(bundle, m_quorvin);
        ASSERT_FALSE(m_main.empty());
    }

    // Keys reach the commands through the focused part of the window: a click into the track list puts it there.
    void clickMainWindow() { runXdotool({"mousemove", "--window", m_main, "150", "200", "click", "1"}); }

    std::string waitForWindow(const std::string& namePattern)
    {
        std::string window;
        pollUntil([&] {
            window = visibleWindowNamed(namePattern);
            return !window.empty() && Quorvin::Test::windowGeometry(window)["WIDTH"] > 0;
        }, appStartTimeout);
        return window;
    }

    // Repeats the action until a window of that name shows: a key or click that comes before the window takes it
    // is lost.
    std::string openUntilShown(const std::function<void()>& action, const std::string& namePattern)
    {
        std::string window;
        pollUntil([&] {
            action();
            return pollUntil([&] { return !(window = visibleWindowNamed(namePattern)).empty(); },
                             stackingRetryPause * 4);
        }, appStartTimeout, stackingRetryPause);
        return window.empty() ? window : waitForWindow(namePattern);
    }

    std::string openWithKeys(const std::string& keys, const std::string& namePattern)
    {
        return openUntilShown([&] {
            clickMainWindow();
            pressKeysIn(m_main, {"ctrl", keys});
        }, namePattern);
    }

    void closeWithKey(const std::string& namePattern, const std::string& key)
    {
        EXPECT_TRUE(pollUntil([&] {
            pressKeyInVisibleWindow(m_quorvin->pid, namePattern, key);
            return visibleWindowNamed(namePattern).empty();
        }, appStartTimeout, stackingRetryPause)) << namePattern << " did not close";
    }

    bool isAbove(const std::string& upper, const std::string& lower) const
    {
        return isManaged() ? Quorvin::Test::Run::isManagedAbove(upper, lower)
                           : Quorvin::Test::Run::isStackedAbove(upper, lower);
    }

    // The windows, bottom first, each directly or further above the one before.
    bool standInOrder(const std::vector<std::string>& windows) const
    {
        for (std::size_t index = 1; index < windows.size(); ++index)
            if (!isAbove(windows[index], windows[index - 1]))
                return false;
        return true;
    }

    // After the act the windows stand in order, and keep it.
    void expectOrderAfter(const std::string& act, const std::vector<std::string>& windows)
    {
        SCOPED_TRACE("after " + act);
        EXPECT_TRUE(pollUntil([&] { return standInOrder(windows); }, stackingTimeout)) << "not in the order opened";
        EXPECT_FALSE(pollUntil([&] { return !standInOrder(windows); }, stackingSettleTime))
            << "out of the order opened";
    }

    // The window manager activates the window as its Alt+Tab does; the keys go to the window on top.
    void activateMainWindow(const std::vector<std::string>& windows)
    {
        runXdotool({"windowactivate", m_main});
        expectOrderAfter("the main window's activation", windows);
        EXPECT_TRUE(pollUntil([&] { return activeWindow() == windows.back(); }, stackingTimeout))
            << "the keys go to " << activeWindow() << ", not to the window on top";
    }

    // Through the acts of a user who tries to get at the main window while the modal windows (bottom first, above
    // the main window) are open; a click on the lowest of them too, where the others leave a corner of it free.
    void expectStackingThroughClicksAndActivation(const std::vector<std::string>& modalWindows,
                                                  bool clickLowerDialog = false)
    {
        std::vector<std::string> windows{m_main};
        windows.insert(windows.end(), modalWindows.begin(), modalWindows.end());
        ASSERT_TRUE(std::all_of(windows.begin(), windows.end(), [](const auto& window) { return !window.empty(); }));
        clickMainWindow();
        expectOrderAfter("a click on the main window", windows);
        if (clickLowerDialog)
        {
            runXdotool({"mousemove", "--window", modalWindows.front(), "8", "8", "click", "1"});
            expectOrderAfter("a click on the lower dialog", windows);
        }
        if (isManaged())
            activateMainWindow(windows);
    }

    // A person types Alt+Tab: Alt down, Tab, Alt up. With Quorvin the only window the window manager's switcher
    // comes back to it, having taken the release of Alt.
    void expectSpaceRunsItsCommandAfterAltTab()
    {
        clickMainWindow();
        ASSERT_TRUE(pressKeysIn(m_main, {"ctrl"}));
        ASSERT_TRUE(runXdotool({"keydown", "Alt_L", "key", "Tab", "keyup", "Alt_L"}));
        // Typed on whatever has the keys, as a person types it; again until the command runs. The second time
        // stops the playback the first one started.
        const auto command = "Executing command TransportTogglePlayback";
        for (int time = 1; time <= 2; ++time)
        {
            const int before = countLogLines(logText(), command);
            const bool ran = pollUntil([&] {
                runXdotool({"key", "space"});
                return pollUntil([&] { return countLogLines(logText(), command) > before; }, stackingRetryPause * 2);
            }, stackingTimeout, stackingRetryPause);
            EXPECT_TRUE(ran) << "Space ran no command after Alt+Tab";
            if (!ran)
                return;
        }
    }

    // The chooser's file name field keeps Escape: it goes to the chooser from its list.
    void closeTheChooser(const std::string& chooser)
    {
        const auto geometry = Quorvin::Test::windowGeometry(chooser);
        runXdotool({"mousemove", "--window", chooser, std::to_string(geometry.at("WIDTH") / 2),
                    std::to_string(geometry.at("HEIGHT") / 2), "click", "1"});
        closeWithKey("^Save as", "Escape");
    }

    // Save As onto an existing file: "File already exists" over the chooser.
    void expectFileAlreadyExistsOverTheChooser()
    {
        const auto existing = m_folder / "existing.quorvin";
        std::ofstream(existing) << "a project";
        const auto chooser = openWithKeys("ctrl+shift+s", "^Save as");
        ASSERT_FALSE(chooser.empty()) << logText();
        const auto geometry = Quorvin::Test::windowGeometry(chooser);
        runXdotool({"mousemove", "--window", chooser, std::to_string(geometry.at("WIDTH") / 2),
                    std::to_string(geometry.at("HEIGHT") - Quorvin::Test::Run::chooserFileNameFromBottom), "click",
                    "1"});
        runXdotool({"windowfocus", chooser, "key", "ctrl+a", "type", "--delay", "20", existing.string()});
        const auto question = openUntilShown([&] { pressKeysIn(chooser, {"Return"}); }, "^File already exists$");
        ASSERT_FALSE(question.empty());
        // The question stands at the chooser's middle.
        expectStackingThroughClicksAndActivation({chooser, question}, true);
        closeWithKey("^File already exists$", "Escape");
        closeTheChooser(chooser);
    }

    std::string openSaveUserPreset()
    {
        return openUntilShown([&] {
            runXdotool({"mousemove", "--window", m_main, Quorvin::Test::Run::savePresetButtonX,
                        Quorvin::Test::Run::savePresetButtonY, "click", "1"});
        }, "^Save User Preset$");
    }

    // A user preset saved, then saved again under its name: "Preset Name Exists" over Save User Preset.
    void expectPresetNameExistsOverSaveUserPreset()
    {
        for (int round = 1; round <= 2; ++round)
        {
            const auto dialog = openSaveUserPreset();
            ASSERT_FALSE(dialog.empty()) << logText();
            runXdotool({"windowfocus", dialog, "key", "ctrl+a", "type", "--delay", "20", "Stacking Preset"});
            if (round == 1)
            {
                closeWithKey("^Save User Preset$", "Return");
                continue;
            }
            const auto question = openUntilShown([&] { pressKeysIn(dialog, {"Return"}); }, "^Preset Name Exists$");
            ASSERT_FALSE(question.empty());
            expectStackingThroughClicksAndActivation({dialog, question});
            closeWithKey("^Preset Name Exists$", "Escape");
            closeWithKey("^Save User Preset$", "Escape");
        }
    }

    // Manage Presets with the user preset just saved selected: "Delete Preset?" over it.
    void expectDeletePresetOverManagePresets()
    {
        const auto dialog = openWithKeys("ctrl+m", "^Manage Presets$");
        ASSERT_FALSE(dialog.empty()) << logText();
        const auto question = openUntilShown([&] {
            runXdotool({"mousemove", "--window", dialog, deletePresetButtonX, deletePresetButtonY, "click", "1"});
        }, "^Delete Preset\\?$");
        ASSERT_FALSE(question.empty());
        expectStackingThroughClicksAndActivation({dialog, question});
        // Not deleted.
        closeWithKey("^Delete Preset\\?$", "Escape");
        closeWithKey("^Manage Presets$", "Escape");
    }

    // One modal window: the main window activated, minimised and restored; the keys reach the dialog; and once
    // the user has been to another application and back, the dialog's close gives the keys back to Quorvin.
    void expectProjectInfoAboveTheMainWindow()
    {
        auto info = openWithKeys("ctrl+i", "^Project Info$");
        ASSERT_FALSE(info.empty()) << logText();
        expectStackingThroughClicksAndActivation({info});
        if (!isManaged())
        {
            closeWithKey("^Project Info$", "Escape");
            return;
        }
        // Typed on whatever has the keys.
        EXPECT_TRUE(pollUntil([&] {
            runXdotool({"key", "Escape"});
            return visibleWindowNamed("^Project Info$").empty();
        }, stackingTimeout, stackingRetryPause)) << "Escape did not reach Project Info";

        info = openWithKeys("ctrl+i", "^Project Info$");
        ASSERT_FALSE(info.empty()) << logText();
        runXdotool({"windowminimize", m_main});
        EXPECT_TRUE(pollUntil([&] { return visibleWindowOf(m_quorvin->pid).empty(); }, stackingTimeout))
            << "the main window was not minimised";
        activateMainWindow({m_main, info});

        const Quorvin::Test::Run::OtherApplicationWindow other("Other Application");
        runXdotool({"windowactivate", other.id()});
        EXPECT_TRUE(pollUntil([&] { return activeWindow() == other.id(); }, stackingTimeout));
        activateMainWindow({m_main, info});
        closeWithKey("^Project Info$", "Escape");
        EXPECT_TRUE(pollUntil([&] { return activeWindow() == m_main; }, stackingTimeout))
            << "the keys went to " << activeWindow() << ", not back to Quorvin";
    }

    // The crash alert of a crashed Quorvin, shown by a process of its own, and its crash-log dialog stand over the
    // crashed window, which a click raises.
    void expectTheCrashAlertAboveTheCrashedWindow()
    {
        // To the main thread, which waits in its event loop.
        ASSERT_EQ(::syscall(SYS_tgkill, m_quorvin->pid, m_quorvin->pid, SIGSEGV), 0);
        const auto alert = waitForWindow("^Oh no!$");
        ASSERT_FALSE(alert.empty()) << "no crash alert showed";
        clickMainWindow();
        expectOrderAfter("a click on the crashed window", {m_main, alert});
        // "Send..." at the alert's bottom right.
        const auto geometry = Quorvin::Test::windowGeometry(alert);
        ASSERT_TRUE(Quorvin::Test::sendInputUntil(
            Quorvin::Test::xdotoolAt(geometry.at("WIDTH") - 54, geometry.at("HEIGHT") - 23, {"click", "1"}, alert),
            [] { return !visibleWindowNamed("^Quorvin Crash Log$").empty(); }))
            << "no crash-log dialog showed";
        const auto crashLog = waitForWindow("^Quorvin Crash Log$");
        clickMainWindow();
        expectOrderAfter("a click on the crashed window", {m_main, crashLog});
    }

    // In the preset manager at its size, the third of the buttons right of the list.
    static constexpr const char* deletePresetButtonX = "325";
    static constexpr const char* deletePresetButtonY = "107";

    std::optional<Quorvin::Test::Run::ScopedWindowManager> m_window_manager;
    Quorvin::Test::Run::QuorvinProcess* m_quorvin = nullptr;
    std::string m_main;
};
} // namespace

TEST_P(QuorvinModalStackingTest, EveryModalWindowStaysAboveTheWindowItBlocksInTheOrderOpened)
{
    ASSERT_NO_FATAL_FAILURE(startQuorvin());
    if (isManaged())
        expectSpaceRunsItsCommandAfterAltTab();
    ASSERT_NO_FATAL_FAILURE(expectFileAlreadyExistsOverTheChooser());
    ASSERT_NO_FATAL_FAILURE(expectPresetNameExistsOverSaveUserPreset());
    ASSERT_NO_FATAL_FAILURE(expectDeletePresetOverManagePresets());
    ASSERT_NO_FATAL_FAILURE(expectProjectInfoAboveTheMainWindow());
    ASSERT_NO_FATAL_FAILURE(expectTheCrashAlertAboveTheCrashedWindow());
}

INSTANTIATE_TEST_SUITE_P(Desktops, QuorvinModalStackingTest,
                         testing::Values(StackingDesktop{"Openbox", WindowManager::Openbox},
                                         StackingDesktop{"Metacity", WindowManager::Metacity},
                                         StackingDesktop{"BareXServer", std::nullopt}),
                         [](const testing::TestParamInfo<StackingDesktop>& info) { return std::string(info.param.name); });
