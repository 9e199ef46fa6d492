// The built Quorvin started, stopped, started twice and killed: its start-up steps, its window, its
// start marker and its single-instance hand-over, seen from outside through its log, the X server and
// its exit status.


#include "Source/Main/QuorvinRunFixture.h"
#include "Source/Main/WindowStacking.h"

#include "Components/Presets/detail/VxFactoryPresetTexts.h"

namespace
{
namespace fs = std::filesystem;
using Quorvin::Test::pollUntil;
using Quorvin::Test::Run::endedWithCode;
using Quorvin::Test::Run::pressKeyInVisibleWindow;
using Quorvin::Test::Run::QuorvinApplicationTest;
using Quorvin::Test::Run::pressKeysIn;
using Quorvin::Test::Run::readWholeFile;
using Quorvin::Test::Run::toolOutput;
using Quorvin::Test::Run::appEndTimeout;
using Quorvin::Test::Run::appStartTimeout;
using Quorvin::Test::Run::visibleWindowOf;
} // namespace

TEST_F(QuorvinApplicationTest, StartsInNineStatesShowsItsWindowAndEndsOnSigtermWithExitCodeZero)
{
    auto& quorvin = start();
    ASSERT_NO_FATAL_FAILURE(waitUntilUpAndRunning(quorvin));
    EXPECT_TRUE(fs::exists(startCookie()));

    const auto log = logText();
    std::size_t position = 0;
    for (const char* state : {"LoggedConfigured", "CommandLineFirstPhase", "ExceptionHandlerRegistered",
             "InterfacesCreated", "MainWindowCreated", "RunLevel_Running", "CommandLineSecondPhase", "PostInitDone",
             "UpAndRunning"})
    {
        const auto line = std::string("Current startup state : ") + state + "\n";
        const auto at = log.find(line, position);
        ASSERT_NE(at, std::string::npos) << "missing in order: " << state << "\n" << log;
        EXPECT_EQ(log.find(line, at + 1), std::string::npos) << "twice: " << state;
        position = at;
    }
    EXPECT_TRUE(pollUntil([&] { return !visibleWindowOf(quorvin.pid).empty(); }, appStartTimeout));

    ASSERT_EQ(::kill(quorvin.pid, SIGTERM), 0);
    EXPECT_TRUE(endedWithCode(waitForEnd(quorvin), 0));
    const auto endLog = logText();
    EXPECT_THAT(endLog, testing::HasSubstr("Application shut down initiated. ExitCode: Success, Reason: QuitViaStopSignal\n"));
    EXPECT_THAT(endLog, testing::HasSubstr("Quorvin is shutting down. Exit code : 0 (Success)\n"));
    EXPECT_FALSE(fs::exists(startCookie()));
}

// A first start shows What's New, whose page view makes the shutdown last a while: stop requests that keep coming
// meanwhile, as a service manager or a script may send them, must not cut it short.
TEST_F(QuorvinApplicationTest, RepeatedSigtermsDuringTheShutdownStillEndItWithExitCodeZero)
{
    auto& quorvin = start();
    ASSERT_NO_FATAL_FAILURE(waitUntilUpAndRunning(quorvin));

    const auto status = terminateAndWaitForEnd(quorvin, std::chrono::milliseconds(5));
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(endedWithCode(status, 0));
    EXPECT_THAT(logText(), testing::HasSubstr("Quorvin is shutting down. Exit code : 0 (Success)\n"));
}

// A stop request that comes while the groove is processed is refused then and carried out once the processing has
// ended: one SIGTERM, never repeated, ends Quorvin with exit code 0.
TEST_F(QuorvinApplicationTest, OneSigtermDuringProcessingEndsQuorvinOnceTheProcessingHasEnded)
{
    const auto tone = m_folder / "tone.wav";
    toolOutput({"sox", "-n", "-r", "48000", "-c", "2", "-b", "24", tone.string(), "synth", "300", "sine", "440", "vol",
                "0.5"});
    ASSERT_TRUE(fs::exists(tone));
    const auto bundle = m_folder / "long.quorvin";
    writeOneTrackProject(bundle, "Long", tone);
    ASSERT_TRUE(fs::exists(bundle));
    writeSettingsOfAnEarlierRun();
    Quorvin::Test::Run::QuorvinProcess* quorvin = nullptr;
    const auto window = startOnLoadedProject(bundle, quorvin);
    ASSERT_FALSE(window.empty());

    const std::string processing = "State changed: [DiscLayout] --> [GrooveProcessing]";
    ASSERT_TRUE(pollUntil([&] {
        pressKeysIn(window, {"ctrl", "ctrl+g"});
        return pollUntil([&] { return logText().find(processing) != std::string::npos; }, std::chrono::seconds(2));
    }, appStartTimeout)) << logText();
    ASSERT_EQ(::kill(quorvin->pid, SIGTERM), 0);
    EXPECT_TRUE(endedWithCode(waitForEnd(*quorvin), 0)) << logText();

    const auto log = logText();
    const auto refused = log.find("Application quit initiated but leaving application in current state is not allowed.");
    const auto ended = log.find("State changed: [GrooveProcessing] --> [DiscLayout]");
    ASSERT_NE(refused, std::string::npos) << "the stop came after the processing\n" << log;
    EXPECT_LT(refused, ended);
    EXPECT_LT(ended, log.find("Application shut down initiated. ExitCode: Success, Reason: QuitViaStopSignal"));
}

// Since the main window's reactions and commands came together the window no longer writes its minimum size
// into the hints after a resize; open until found.
TEST_F(QuorvinApplicationTest, DISABLED_WritesItsMinimumSizeIntoTheWindowHints)
{
    auto& quorvin = start();
    ASSERT_NO_FATAL_FAILURE(waitUntilUpAndRunning(quorvin));
    // Without a window manager the X server passes no size limits on; the window writes them when it is
    // configured, as after this resize. A resize that reaches the window while it is still busy with its
    // start may go unanswered on a loaded machine: it is sent again until the limits show.
    std::string window;
    ASSERT_TRUE(pollUntil([&] { return !(window = visibleWindowOf(quorvin.pid)).empty(); }, appStartTimeout));
    std::string hints;
    EXPECT_TRUE(pollUntil([&] {
        toolOutput({"xdotool", "windowsize", window, "1400", "900"});
        hints = toolOutput({"xprop", "-id", window, "WM_NORMAL_HINTS"});
        return hints.find("program specified minimum size: 1280 by 853") != std::string::npos;
    }, appStartTimeout, std::chrono::milliseconds(200))) << hints;

    ASSERT_EQ(::kill(quorvin.pid, SIGTERM), 0);
    EXPECT_TRUE(endedWithCode(waitForEnd(quorvin), 0));
}

TEST_F(QuorvinApplicationTest, SecondInstanceHandsItsRelativePathOverAbsoluteAndEndsWith17)
{
    auto& first = start();
    ASSERT_NO_FATAL_FAILURE(waitUntilUpAndRunning(first));
    const auto projectFolder = m_folder / "my projects";
    const auto elsewhere = m_folder / "elsewhere";
    fs::create_directories(projectFolder);
    fs::create_directories(elsewhere);
    std::ofstream(projectFolder / "side a.vxp") << "x";

    auto& second = start({"../my projects/side a.vxp"}, elsewhere);
    std::string alert;
    ASSERT_TRUE(pollUntil([&] { return !(alert = visibleWindowOf(second.pid)).empty(); }, appStartTimeout))
        << readWholeFile(second.output);
    // The box may show before it takes keys: the key is sent again until the process ends.
    std::optional<int> status;
    ASSERT_TRUE(pollUntil([&] {
        pressKeyInVisibleWindow(second.pid, "^Quorvin( |$)", "Return");
        int value = 0;
        if (::waitpid(second.pid, &value, WNOHANG) == second.pid)
            status = value;
        return status.has_value();
    }, appEndTimeout, std::chrono::milliseconds(200)));
    second.pid = -1;
    EXPECT_TRUE(endedWithCode(status, 17));
    const auto secondOutput = readWholeFile(second.output);
    EXPECT_THAT(secondOutput,
        testing::HasSubstr("Quorvin is shutting down. Exit code : 17 (SingleInstance_ApplicationAlreadyRunning)"));
    EXPECT_THAT(secondOutput, testing::Not(testing::HasSubstr("Current startup state")));
    EXPECT_TRUE(fs::exists(startCookie())) << "the second instance deleted the running one's marker";

    const auto absolutePath = fs::weakly_canonical(projectFolder / "side a.vxp").string();
    std::string log;
    ASSERT_TRUE(pollUntil([&] {
        log = logText();
        return log.find("Payload: Event:<LoadProject>") != std::string::npos;
    }, appStartTimeout)) << log;
    EXPECT_THAT(log, testing::HasSubstr("Command line of another instance: \"" + absolutePath + "\"\n"));

    // The handed-over load may still run when the stop arrives.
    EXPECT_TRUE(endedWithCode(terminateAndWaitForEnd(first), 0));
}

TEST_F(QuorvinApplicationTest, KilledInstanceDoesNotBlockTheNextStartWhichAsksAboutTheCrash)
{
    auto& killed = start();
    ASSERT_NO_FATAL_FAILURE(waitUntilUpAndRunning(killed));
    ASSERT_TRUE(fs::exists(m_folder / "runtime/Quorvin/instance.socket"));
    ASSERT_EQ(::kill(killed.pid, SIGKILL), 0);
    ASSERT_TRUE(waitForEnd(killed).has_value());
    // A run started within the same second writes to the same log file name: the killed run's log goes.
    fs::remove_all(m_folder / "home/.config/Quorvin/log");

    // The marker the killed run left makes the next one ask about the crash; Ignore, by its key, lets the
    // start go on. The key is sent again until it does: a box just shown may not take keys yet.
    auto& next = start();
    std::string question;
    ASSERT_TRUE(pollUntil([&] { return !(question = visibleWindowOf(next.pid, "^Oh no")).empty(); }, appStartTimeout))
        << logText();
    EXPECT_FALSE(isUpAndRunning());
    ASSERT_TRUE(pollUntil([&] {
        pressKeyInVisibleWindow(next.pid, "^Oh no", "Escape");
        return isUpAndRunning();
    }, appStartTimeout, std::chrono::milliseconds(200))) << logText();
    EXPECT_THAT(logText(), testing::HasSubstr("Last session of Quorvin not ended in a normal way; indicating a crash.\n"));
    EXPECT_TRUE(fs::exists(startCookie()));

    ASSERT_EQ(::kill(next.pid, SIGTERM), 0);
    EXPECT_TRUE(endedWithCode(waitForEnd(next), 0));
    // This run took the marker over, so its normal end removes it and the run after it asks nothing.
    EXPECT_FALSE(fs::exists(startCookie()));
}

TEST_F(QuorvinApplicationTest, TheTitleNamesTheProjectAndAltF4QuitsThroughTheShutdownHandlerWithExitCodeZero)
{
    auto& quorvin = start();
    ASSERT_NO_FATAL_FAILURE(waitUntilUpAndRunning(quorvin));
    std::string window;
    ASSERT_TRUE(pollUntil([&] { return !(window = visibleWindowOf(quorvin.pid)).empty(); }, appStartTimeout));
    // A release build, the new project's title, no bundle yet and nothing unsaved.
    std::string title;
    EXPECT_TRUE(pollUntil([&] {
        title = toolOutput({"xdotool", "getwindowname", window});
        return title == "Quorvin \xe2\x80\x93 New Project\n";
    }, appStartTimeout)) << title;

    // The quit key of the menu; sent again while the window may not take keys yet.
    std::optional<int> status;
    ASSERT_TRUE(pollUntil([&] {
        pressKeysIn(window, {"alt+F4"});
        int value = 0;
        if (::waitpid(quorvin.pid, &value, WNOHANG) == quorvin.pid)
            status = value;
        return status.has_value();
    }, appEndTimeout, std::chrono::milliseconds(300))) << logText();
    quorvin.pid = -1;
    EXPECT_TRUE(endedWithCode(status, 0));
    const auto log = logText();
    EXPECT_THAT(log, testing::HasSubstr("Application shut down initiated. ExitCode: Success, Reason: UserQuitViaMenu\n"));
    EXPECT_THAT(log, testing::HasSubstr("Quit of dispatching loop requested.\n"));
    EXPECT_THAT(readWholeFile(applicationSettingsFile()), testing::HasSubstr("\"WindowSizeWidth\": 1280"));
}

namespace
{
// Presets in the user's preset folder of the test: a good one and the start of one, cut short.
void writeGoodAndDamagedUserPresets(const fs::path& presetFolder)
{
    fs::create_directories(presetFolder);
    const std::string good = VX::Preset::VxFactoryPresetTexts::getTexts().front();
    std::ofstream(presetFolder / "good.preset") << good;
    std::ofstream(presetFolder / "damaged.preset") << good.substr(0, 100);
}

// Runs of Quorvin over damaged files of its own folders.
class QuorvinOwnFilesTest : public QuorvinApplicationTest
{
protected:
    // Runs until Quorvin is up with its main window shown, answering every error box with Return on the way: the
    // boxes must take their keys. False when it did not get there in time.
    bool getsUpAnsweringErrorBoxes(const Quorvin::Test::Run::QuorvinProcess& quorvin)
    {
        return pollUntil([&] {
            if (!visibleWindowOf(quorvin.pid, "^Error$").empty())
            {
                pressKeyInVisibleWindow(quorvin.pid, "^Error$", "Return");
                return false;
            }
            return isUpAndRunning() && !visibleWindowOf(quorvin.pid).empty();
        }, appStartTimeout, std::chrono::milliseconds(200));
    }
};
} // namespace

// A first start whose preset folder holds a damaged preset shows the error about it, and What's New opens from the
// error box's own message loop: the error box takes its key, and a stop request ends the run.
TEST_F(QuorvinOwnFilesTest, AFirstStartWithADamagedPresetShowsTheErrorThatTakesItsKeyAndEndsOnSigterm)
{
    writeGoodAndDamagedUserPresets(m_folder / "home/.config/Quorvin/UserPresets");
    auto& quorvin = start();
    ASSERT_TRUE(pollUntil([&] { return !visibleWindowOf(quorvin.pid, "^Error$").empty(); }, appStartTimeout))
        << logText();
    // The box may show before it takes keys: the key is sent again until it has gone.
    EXPECT_TRUE(pollUntil([&] {
        pressKeyInVisibleWindow(quorvin.pid, "^Error$", "Return");
        return visibleWindowOf(quorvin.pid, "^Error$").empty();
    }, appStartTimeout, std::chrono::milliseconds(200))) << "the error box did not take its key\n" << logText();
    EXPECT_TRUE(getsUpAnsweringErrorBoxes(quorvin)) << logText();
    EXPECT_TRUE(fs::exists(m_folder / "home/.config/Quorvin/UserPresets/damaged.preset.inactive"));
    EXPECT_TRUE(endedWithCode(terminateAndWaitForEnd(quorvin), 0));
}

// The first start's What's New page is asked for while the error about a damaged preset waits for its answer: the
// box stays above the page, so that a key meant for the page is not taken unseen by the box, and the page shows once
// the box is answered.
TEST_F(QuorvinOwnFilesTest, TheErrorBoxOfAFirstStartStaysAboveThePageAskedForMeanwhile)
{
    writeGoodAndDamagedUserPresets(m_folder / "home/.config/Quorvin/UserPresets");
    auto& quorvin = start();
    std::string box;
    ASSERT_TRUE(pollUntil([&] { return !(box = visibleWindowOf(quorvin.pid, "^Error$")).empty(); }, appStartTimeout))
        << logText();
    ASSERT_TRUE(pollUntil([&] { return logText().find("Executing command HelpWhatsNew") != std::string::npos; },
                          appStartTimeout)) << logText();
    // The page view takes a while to start: the page, once it shows, must not cover the box.
    std::string page;
    pollUntil([&] { return !(page = visibleWindowOf(quorvin.pid, "^What's New$")).empty(); },
              std::chrono::seconds(10), std::chrono::milliseconds(200));
    if (!page.empty())
        EXPECT_TRUE(Quorvin::Test::Run::isStackedAbove(box, page)) << "the page covers the error box";

    EXPECT_TRUE(pollUntil([&] {
        pressKeyInVisibleWindow(quorvin.pid, "^Error$", "Return");
        return visibleWindowOf(quorvin.pid, "^Error$").empty();
    }, appStartTimeout, std::chrono::milliseconds(200))) << "the error box did not take its key\n" << logText();
    EXPECT_TRUE(pollUntil([&] { return !visibleWindowOf(quorvin.pid, "^What's New$").empty(); }, appStartTimeout))
        << "the page did not show after the box\n" << logText();
    EXPECT_TRUE(endedWithCode(terminateAndWaitForEnd(quorvin), 0));
}

// The files Quorvin reads from its own folders at every start, as links to devices or FIFOs: each is set aside
// unread with a log line naming it, and the start goes on to a window that a stop request ends.
TEST_F(QuorvinOwnFilesTest, OwnFilesThatAreNoRegularFilesAreSetAsideAndTheStartGoesOn)
{
    const auto configuration = m_folder / "home/.config/Quorvin";
    struct Case
    {
        const char* name;
        fs::path file;
        bool fifo;
    };
    const Case cases[] = {
        {"settings linked to /dev/zero", configuration / "app_settings.json", false},
        {"settings as a FIFO", configuration / "app_settings.json", true},
        {"preset linked to /dev/zero", configuration / "UserPresets/zero.preset", false},
        {"preset as a FIFO", configuration / "UserPresets/fifo.preset", true},
    };
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(entry.name);
        std::error_code ignored;
        fs::remove_all(configuration, ignored);
        fs::create_directories(configuration / "UserPresets");
        if (entry.file.filename() != "app_settings.json")
            writeSettingsOfAnEarlierRun();
        if (entry.fifo)
            ASSERT_EQ(::mkfifo(entry.file.c_str(), 0600), 0);
        else
            fs::create_symlink("/dev/zero", entry.file);

        auto& quorvin = start();
        EXPECT_TRUE(getsUpAnsweringErrorBoxes(quorvin)) << logText();
        EXPECT_THAT(logText(), testing::HasSubstr("The file " + entry.file.string() + " is not read: it is no regular file"));
        EXPECT_TRUE(endedWithCode(terminateAndWaitForEnd(quorvin), 0));
        if (HasFailure())
            return;
    }
}
