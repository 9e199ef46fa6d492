// The built Quorvin with X.quorvin open and a window open over it when Quorvin is started again with Y.quorvin,
// as a file manager does on a double-click: the later start ends with 17, and Y opens only once the window is
// closed, through the ordinary open (the question about X's unsaved changes included). Each bundle keeps its own
// texts.

#include "Source/Main/QuorvinRunFixture.h"
#include "Support/XWindowTool.h"

#include <juce_core/juce_core.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;
using Quorvin::Test::pollUntil;
using Quorvin::Test::Run::appEndTimeout;
using Quorvin::Test::Run::countLogLines;
using Quorvin::Test::Run::appStartTimeout;
using Quorvin::Test::Run::endedWithCode;
using Quorvin::Test::Run::pressKeyInVisibleWindow;
using Quorvin::Test::Run::pressKeysIn;
using Quorvin::Test::Run::QuorvinApplicationTest;
using Quorvin::Test::Run::toolOutput;
using Quorvin::Test::Run::visibleWindowOf;
using Quorvin::Test::Run::writeStereoTone;

constexpr std::chrono::milliseconds handOverRetryPause{1000};
constexpr std::chrono::seconds handOverEffectTimeout{20};
const std::string loadFinished = "State transition finished triggered by event <ProjectProcessingDidFinish>";
const std::string saveSucceeded = "Save project: End saving zipped project file: Success";

// The project's documents inside a saved bundle: its texts and its tracks.
std::string handedOverDocumentOf(const fs::path& bundle)
{
    juce::ZipFile zip(juce::File(bundle.string()));
    std::string documents;
    for (const char* name : {"metadata.json", "data.json"})
        if (const auto* entry = zip.getEntry(name))
        {
            std::unique_ptr<juce::InputStream> stream(zip.createStreamForEntry(*entry));
            if (stream != nullptr)
                documents += stream->readEntireStreamAsString().toStdString();
        }
    return documents;
}

// The process's visible window of exactly that name; empty while there is none. xdotool's own name search also
// answers windows of other names.
std::string windowNamed(pid_t process, const std::string& name)
{
    std::istringstream windows(
        toolOutput({"xdotool", "search", "--all", "--onlyvisible", "--pid", std::to_string(process), "--name", ""}));
    for (std::string window; std::getline(windows, window);)
    {
        auto shown = toolOutput({"xdotool", "getwindowname", window});
        if (!shown.empty() && shown.back() == '\n')
            shown.pop_back();
        if (shown == name)
            return window;
    }
    return {};
}

bool typeKeys(const std::vector<std::string>& xdotoolArguments)
{
    std::vector<std::string> arguments{"xdotool"};
    arguments.insert(arguments.end(), xdotoolArguments.begin(), xdotoolArguments.end());
    return Quorvin::Test::runTool(std::move(arguments)).exitCode == 0;
}

class QuorvinHandOverTest : public QuorvinApplicationTest
{
protected:
    // X ("Album X") and Y ("Album Y") in the test's folder, and the settings an earlier run leaves.
    void makeProjects()
    {
        const auto tone = m_folder / "tone.wav";
        ASSERT_TRUE(writeStereoTone(tone, 3, 220.0, 0.5f));
        m_x = m_folder / "X.quorvin";
        m_y = m_folder / "Y.quorvin";
        writeOneTrackProject(m_x, "Album X", tone);
        writeOneTrackProject(m_y, "Album Y", tone);
        ASSERT_TRUE(fs::exists(m_x) && fs::exists(m_y));
        m_y_before = handedOverDocumentOf(m_y);
        writeSettingsOfAnEarlierRun();
    }

    // X open and saved, Y beside it.
    void openX()
    {
        makeProjects();
        ASSERT_FALSE(HasFatalFailure());
        m_window = startOnLoadedProject(m_x, m_quorvin);
        ASSERT_FALSE(m_window.empty());
    }

    // Types the keys into the main window until the command has run and a window of that name shows.
    bool openWithKeys(const std::string& keys, const std::string& command, const std::string& windowName)
    {
        return openUntilShown([&] { pressKeysIn(visibleWindowOf(m_quorvin->pid), {"ctrl", keys}); }, command,
                              windowName);
    }

    // Types an artist into Project Info and closes it with Ok: the project has unsaved changes.
    void leaveUnsavedChanges(const std::string& artist)
    {
        ASSERT_TRUE(openWithKeys("ctrl+i", "ProjectInfo", "Project Info")) << logText();
        ASSERT_TRUE(typeKeys({"key", "Tab", "Tab", "type", "--delay", "20", artist}));
        ASSERT_TRUE(pollUntil([&] {
            const auto info = windowNamed(m_quorvin->pid, "Project Info");
            if (!info.empty())
                typeKeys({"windowfocus", info, "key", "Return"});
            return info.empty() && !visibleWindowOf(m_quorvin->pid, "\\*$").empty();
        }, handOverEffectTimeout, handOverRetryPause)) << logText();
    }

    // Answers Save in the open "Save Project?" box once it shows, until the answer is logged after the point.
    void answerSave(std::size_t logFrom)
    {
        const auto answered = [&] {
            return logText().find("User responds whether current project should be saved : Yes", logFrom) !=
                   std::string::npos;
        };
        EXPECT_TRUE(pollUntil([&] {
            const auto box = windowNamed(m_quorvin->pid, "Save Project?");
            if (!box.empty())
                pressKeysIn(box, {"s"});
            return pollUntil(answered, handOverRetryPause * 3);
        }, appStartTimeout, handOverRetryPause)) << "Save Project? was not answered\n" << logText().substr(logFrom);
    }

    // The file's handed-over open has run, and a load has finished after it.
    void expectOpened(const fs::path& file, std::size_t logFrom)
    {
        const auto opening = "Opening handed-over project file \"" + file.string() + "\"";
        EXPECT_TRUE(pollUntil([&] {
            const auto log = logText();
            const auto at = log.find(opening, logFrom);
            return at != std::string::npos && countLogLines(log, loadFinished, at) > 0;
        }, appStartTimeout)) << file << " did not open\n" << logText().substr(logFrom);
    }

    bool openUntilShown(const std::function<void()>& action, const std::string& command, const std::string& windowName)
    {
        const auto shown = [&] {
            const auto window = windowNamed(m_quorvin->pid, windowName);
            return countLogLines(logText(), "Executing command " + command) > 0 && !window.empty() &&
                   Quorvin::Test::windowGeometry(window)["WIDTH"] > 0;
        };
        return pollUntil([&] {
            action();
            return pollUntil(shown, handOverRetryPause * 3);
        }, appStartTimeout, handOverRetryPause);
    }

    // Starts Quorvin again with the arguments in the folder and answers its box until it has ended.
    void startAgainWith(const std::vector<std::string>& arguments, const fs::path& folder = {})
    {
        auto& second = start(arguments, folder);
        // It gets a start's time to show its box, and then an end's time to take the answer and end.
        ASSERT_TRUE(pollUntil([&] { return !visibleWindowOf(second.pid, "^Quorvin$").empty(); }, appStartTimeout))
            << Quorvin::Test::Run::readWholeFile(second.output);
        std::optional<int> status;
        ASSERT_TRUE(pollUntil([&] {
            pressKeyInVisibleWindow(second.pid, "^Quorvin$", "Return");
            int value = 0;
            if (::waitpid(second.pid, &value, WNOHANG) == second.pid)
                status = value;
            return status.has_value();
        }, appEndTimeout, std::chrono::milliseconds(200))) << Quorvin::Test::Run::readWholeFile(second.output);
        second.pid = -1;
        EXPECT_TRUE(endedWithCode(status, 17));
    }

    // The hand-over has arrived and waits for what is open; nothing has been loaded since, unless what was open has
    // closed itself meanwhile.
    void expectWaiting(std::size_t logFrom, const std::string& openThing, bool mayHaveClosed)
    {
        expectWaiting(m_y, logFrom, openThing);
        if (!mayHaveClosed)
            EXPECT_EQ(countLogLines(logText(), "Event:<LoadProject>", logFrom), 0)
                << logText().substr(logFrom);
    }

    void expectWaiting(const fs::path& file, std::size_t logFrom, const std::string& openThing)
    {
        EXPECT_TRUE(pollUntil([&] {
            return logText().find("Handed-over project file \"" + file.string() + "\" waits for " + openThing,
                                  logFrom) != std::string::npos;
        }, handOverEffectTimeout)) << logText().substr(logFrom);
    }

    // Y loaded after the window closed; answers "Save Project?" with Save when it is asked.
    void expectYOpened(std::size_t logFrom, bool askedToSave)
    {
        if (askedToSave)
            answerSave(logFrom);
        expectOpened(m_y, logFrom);
        const auto log = logText().substr(logFrom);
        EXPECT_EQ(log.find("User responds whether current project should be saved") != std::string::npos, askedToSave)
            << log;
    }

    // Ctrl+S on Y, then the end of the run.
    void saveAndStop()
    {
        pressKeysIn(visibleWindowOf(m_quorvin->pid), {"ctrl", "ctrl+s"});
        ASSERT_EQ(::kill(m_quorvin->pid, SIGTERM), 0);
        EXPECT_TRUE(endedWithCode(terminateAndWaitForEnd(*m_quorvin), 0)) << logText();
        EXPECT_EQ(handedOverDocumentOf(m_y), m_y_before) << "Y was written";
    }

    Quorvin::Test::Run::QuorvinProcess* m_quorvin = nullptr;
    std::string m_window;
    fs::path m_x, m_y;
    std::string m_y_before;
};

struct HandedOverCommandLine
{
    std::string name;
    std::vector<std::string> arguments;
    // Below the test's folder; empty when nothing opens.
    const char* opened;
};

// Names of records as users give them, each a bundle a start opens: quotes followed by blanks, blanks, backslashes,
// a leading dash, letters beyond ASCII, a line break.
const char* const recordNames[] = {"7\" Single.quorvin", "Album 12\" Master.quorvin",
                                   "-Side A \\back\\slash \"B\".quorvin",
                                   "Caf\xc3\xa9 \xce\xa9 \xe2\x99\xab \xf0\x9f\x8e\xb5\nLine Break.quorvin"};

// With nothing open, each form of the command line that names a project at a start opens it when handed over, given
// relative to the folder the later start runs in or whole as a file manager gives it, whatever its name holds; one
// without a project opens nothing and says so in the log.
TEST_F(QuorvinHandOverTest, EachFormOfTheProjectFileOnTheLaterStartsCommandLineOpensIt)
{
    openX();
    ASSERT_FALSE(HasFatalFailure());
    fs::create_directories(m_folder / "my projects");
    for (const char* copy : {"my projects/Side B.quorvin", "W.quorvin", "V.quorvin", "U.quorvin"})
        fs::copy_file(m_y, m_folder / copy);
    std::vector<HandedOverCommandLine> cases{
        {"bare", {"Y.quorvin"}, "Y.quorvin"},
        {"bare with a blank", {"my projects/Side B.quorvin"}, "my projects/Side B.quorvin"},
        {"after -l", {"-l", "W.quorvin"}, "W.quorvin"},
        {"--project-filename=", {"--project-filename=V.quorvin"}, "V.quorvin"},
        {"--project-filename and value", {"--project-filename", "U.quorvin"}, "U.quorvin"},
        {"options only", {"-l"}, ""},
    };
    // The first relative to the later start's folder, the others whole as a file manager gives them.
    for (const char* name : recordNames)
    {
        fs::copy_file(m_y, m_folder / name);
        cases.push_back({name, {name == recordNames[0] ? std::string(name) : (m_folder / name).string()}, name});
    }
    for (const auto& handedOver : cases)
    {
        SCOPED_TRACE(handedOver.name);
        const auto logFrom = logText().size();
        startAgainWith(handedOver.arguments, m_folder);
        const std::string opened(handedOver.opened);
        if (opened.empty())
        {
            EXPECT_TRUE(pollUntil([&] {
                return logText().find("Handed-over command line names no project file, none opened.", logFrom) !=
                       std::string::npos;
            }, handOverEffectTimeout)) << logText().substr(logFrom);
            EXPECT_EQ(logText().find("Opening handed-over project file", logFrom), std::string::npos);
            continue;
        }
        const auto file = fs::weakly_canonical(m_folder / opened).string();
        EXPECT_TRUE(pollUntil([&] {
            const auto log = logText();
            return log.find("Opening handed-over project file \"" + file + "\"", logFrom) != std::string::npos &&
                   countLogLines(log, loadFinished, logFrom) > 0;
        }, appStartTimeout)) << logText().substr(logFrom);
    }
    ASSERT_EQ(::kill(m_quorvin->pid, SIGTERM), 0);
    EXPECT_TRUE(endedWithCode(terminateAndWaitForEnd(*m_quorvin), 0)) << logText();
}

// Later starts while the first is still starting (its crash question open), right after Save in the question of
// Ctrl+N, and twice for the same file while the open of the first asks about unsaved work: each file opens once the
// way is free, and once, and "Save Project?" is asked only where the user's own command asked it.
TEST_F(QuorvinHandOverTest, LaterStartsDuringTheStartAndAroundAnsweredQuestionsOpenEachFileOnce)
{
    makeProjects();
    ASSERT_FALSE(HasFatalFailure());
    const auto w = m_folder / "W.quorvin";
    const auto v = m_folder / "V.quorvin";
    fs::copy_file(m_y, w);
    fs::copy_file(m_y, v);
    // The last run crashed: this start asks about it before it is done.
    fs::create_directories(startCookie().parent_path());
    ::chmod(startCookie().parent_path().c_str(), 0700);
    std::ofstream(startCookie()) << "";
    m_quorvin = &start({m_x.string()});
    ASSERT_TRUE(pollUntil([&] { return !visibleWindowOf(m_quorvin->pid, "^Oh no").empty(); }, appStartTimeout))
        << logText();

    auto logFrom = logText().size();
    startAgainWith({m_y.string()});
    ASSERT_TRUE(pollUntil([&] {
        return logText().find("Handed-over project file \"" + m_y.string() + "\" waits for the start of the program",
                              logFrom) != std::string::npos;
    }, handOverEffectTimeout)) << logText().substr(logFrom);
    ASSERT_FALSE(isUpAndRunning());
    ASSERT_TRUE(pollUntil([&] {
        pressKeyInVisibleWindow(m_quorvin->pid, "^Oh no", "Escape");
        return isUpAndRunning();
    }, appStartTimeout, std::chrono::milliseconds(200))) << logText();
    expectOpened(m_y, logText().find("Current startup state : UpAndRunning"));
    ASSERT_FALSE(HasFailure());

    // Ctrl+N on unsaved work asks; W comes while it asks, and waits for the answer and for what Save set going.
    leaveUnsavedChanges("Pending Artist");
    ASSERT_FALSE(HasFatalFailure());
    logFrom = logText().size();
    ASSERT_TRUE(pollUntil([&] {
        pressKeysIn(visibleWindowOf(m_quorvin->pid), {"ctrl", "ctrl+n"});
        return pollUntil([&] { return !windowNamed(m_quorvin->pid, "Save Project?").empty(); }, handOverRetryPause * 3);
    }, appStartTimeout, handOverRetryPause)) << logText().substr(logFrom);
    startAgainWith({w.string()});
    expectWaiting(w, logFrom, "the modal window \"Save Project?\"");
    answerSave(logFrom);
    expectOpened(w, logFrom);
    auto log = logText().substr(logFrom);
    EXPECT_EQ(countLogLines(log, "User responds whether current project should be saved"), 1) << log;
    EXPECT_LT(log.find("Event:<NewProject>"), log.find("Opening handed-over project file")) << log;
    EXPECT_THAT(handedOverDocumentOf(m_y), testing::HasSubstr("\"Pending Artist\""));

    // V's open asks about W's unsaved work, and V comes again meanwhile: it opens once.
    leaveUnsavedChanges("Second Artist");
    ASSERT_FALSE(HasFatalFailure());
    logFrom = logText().size();
    startAgainWith({v.string()});
    ASSERT_TRUE(pollUntil([&] { return !windowNamed(m_quorvin->pid, "Save Project?").empty(); }, appStartTimeout))
        << logText().substr(logFrom);
    startAgainWith({v.string()});
    EXPECT_TRUE(pollUntil([&] {
        return logText().find("Handed-over project file \"" + v.string() + "\" is being opened already", logFrom) !=
               std::string::npos;
    }, handOverEffectTimeout)) << logText().substr(logFrom);
    answerSave(logFrom);
    expectOpened(v, logFrom);
    ASSERT_EQ(::kill(m_quorvin->pid, SIGTERM), 0);
    EXPECT_TRUE(endedWithCode(terminateAndWaitForEnd(*m_quorvin), 0)) << logText();
    log = logText().substr(logFrom);
    EXPECT_EQ(countLogLines(log, "Opening handed-over project file"), 1) << log;
    EXPECT_EQ(countLogLines(log, "State transition finished triggered by event <LoadProject>"), 1) << log;
    EXPECT_THAT(handedOverDocumentOf(w), testing::HasSubstr("\"Second Artist\""));
}

// One window open over X when Y is handed over: how the user opens it and what is typed there, the keys that
// close it once Y waits, and where X's work is found at the end.
struct OpenWindow
{
    const char* name;
    // Opens the window in the main window as it is now; answers whether it did.
    std::function<bool(QuorvinHandOverTest&, const std::string& mainWindow)> open;
    // The window's name, or the main window's while it has none of its own.
    const char* windowName;
    // Typed on the server's keyboard into the window, which has the focus.
    std::vector<std::string> typing;
    // Typed the same way once Y waits: the window takes them and closes.
    std::vector<std::string> closingKeys;
    // X is left with unsaved changes: the open asks about them.
    bool asksToSave;
    // The bundle, anywhere below the test's folder, or the folder of the preset, that holds X's work at the end,
    // and a text it holds.
    const char* savedFile;
    const char* savedText;
};

class QuorvinHandOverWindowTest : public QuorvinHandOverTest, public testing::WithParamInterface<OpenWindow>
{
public:
    using QuorvinHandOverTest::openWithKeys;

    // Clicks the place in the main window until the command has run and a window of that name shows.
    bool openWithClick(const std::string& x, const std::string& y, const std::string& command,
                       const std::string& windowName)
    {
        return openUntilShown([&] {
            toolOutput({"xdotool", "mousemove", "--window", visibleWindowOf(m_quorvin->pid), x, y, "click", "1"});
        }, command, windowName);
    }

    // Double-clicks the first track's title until its editor shows, which pauses the commands.
    bool openTitleEditor()
    {
        return pollUntil([&] {
            const auto pauses = countLogLines(logText(), "Post async message <PauseAllCommands>");
            toolOutput({"xdotool", "mousemove", "--window", visibleWindowOf(m_quorvin->pid), trackTitleX, trackTitleY,
                        "click", "--repeat", "2", "--delay", "80", "1"});
            return pollUntil([&] {
                return countLogLines(logText(), "Post async message <PauseAllCommands>") > pauses;
            }, handOverRetryPause * 3);
        }, appStartTimeout, handOverRetryPause);
    }

    // Clicks the chooser's file name field, which does not have the focus when the chooser opens.
    bool clickChoosersFileName(const std::string& windowName)
    {
        const auto chooser = windowNamed(m_quorvin->pid, windowName);
        auto geometry = Quorvin::Test::windowGeometry(chooser);
        toolOutput({"xdotool", "mousemove", "--window", chooser, std::to_string(geometry["WIDTH"] / 2),
                    std::to_string(geometry["HEIGHT"] - Quorvin::Test::Run::chooserFileNameFromBottom), "click", "1"});
        return !chooser.empty();
    }

    // The later start's box took the focus: it goes back to the window, which is still open, and the window takes
    // its closing keys.
    void closeTheWindow(const OpenWindow& open)
    {
        const std::string name(open.windowName);
        std::string stillOpen;
        ASSERT_TRUE(pollUntil([&] {
            stillOpen = name.empty() ? visibleWindowOf(m_quorvin->pid) : windowNamed(m_quorvin->pid, name);
            return !stillOpen.empty() && typeKeys({"windowfocus", stillOpen, "sleep", "0.5"});
        }, handOverEffectTimeout, handOverRetryPause)) << name << " is no longer open";
        ASSERT_TRUE(typeKeys(open.closingKeys));
    }

private:
    // The first track's title in the track list, in the main window at its first size.
    static constexpr const char* trackTitleX = "66";
    static constexpr const char* trackTitleY = "151";
};

TEST_P(QuorvinHandOverWindowTest, TheProjectHandedOverOpensOnlyOnceTheWindowIsClosed)
{
    const auto& open = GetParam();
    openX();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(open.open(*this, m_window)) << open.name << " did not open\n" << logText();
    ASSERT_TRUE(typeKeys(open.typing));

    const auto logFrom = logText().size();
    startAgainWith({m_y.string()});
    const std::string name(open.windowName);
    expectWaiting(logFrom, name.empty() ? "the inline editor" : "the modal window \"" + name + "\"", name.empty());
    ASSERT_FALSE(HasFailure());

    // An inline editor closes itself, taking its text, when its window loses the focus to the later start's box.
    const auto opening = logText().find("Opening handed-over project file", logFrom);
    if (name.empty() && opening != std::string::npos)
        EXPECT_LT(logText().find("ItemId:TrackTitle", logFrom), opening) << "Y opened before the title was taken";
    else
        closeTheWindow(open);
    expectYOpened(logFrom, open.asksToSave);
    saveAndStop();

    // A bundle saved under its name, or the one preset in the user presets' folder (named by its identifier).
    fs::path saved;
    for (const auto& entry : fs::recursive_directory_iterator(m_folder))
        if (entry.path().filename() == open.savedFile ||
            (entry.is_regular_file() && entry.path().parent_path().filename() == open.savedFile))
            saved = entry.path();
    ASSERT_FALSE(saved.empty()) << open.savedFile << " was not saved\n" << logText().substr(logFrom);
    const auto savedDocuments = saved.extension() == ".quorvin" ? handedOverDocumentOf(saved)
                                                                : Quorvin::Test::Run::readWholeFile(saved);
    EXPECT_THAT(savedDocuments, testing::HasSubstr(open.savedText));
    EXPECT_THAT(handedOverDocumentOf(m_y), testing::HasSubstr("\"Album Y\""));
    EXPECT_THAT(handedOverDocumentOf(m_y), testing::Not(testing::HasSubstr(open.savedText)));
}

const OpenWindow open_windows[] = {
    {"ProjectInfo",
     [](QuorvinHandOverTest& test, const std::string&) {
         return static_cast<QuorvinHandOverWindowTest&>(test).openWithKeys("ctrl+i", "ProjectInfo", "Project Info");
     },
     "Project Info",
     {"key", "Tab", "Tab", "type", "--delay", "20", "Pending Artist"}, {"key", "Return", "sleep", "0.3", "key", "Return"},
     true, "X.quorvin", "\"Pending Artist\""},
    {"SaveAsChooser",
     [](QuorvinHandOverTest& test, const std::string&) {
         auto& windowTest = static_cast<QuorvinHandOverWindowTest&>(test);
         return windowTest.openWithKeys("ctrl+shift+s", "ProjectSaveAs", "Save as…") &&
                windowTest.clickChoosersFileName("Save as…");
     },
     "Save as…",
     {"type", "--delay", "20", "X copy"}, {"key", "Return"}, false, "X copy.quorvin", "\"Album X\""},
    {"SaveUserPreset",
     [](QuorvinHandOverTest& test, const std::string&) {
         return static_cast<QuorvinHandOverWindowTest&>(test).openWithClick(Quorvin::Test::Run::savePresetButtonX, Quorvin::Test::Run::savePresetButtonY,
                                                                            "PresetSave", "Save User Preset");
     },
     "Save User Preset",
     {"type", "--delay", "20", "Pending Preset"}, {"key", "Return"}, true, "UserPresets", "Pending Preset"},
    // The title editor commits its text when its window loses the focus, as to the later start's box: the open then
    // goes on. Typed into the main window, Return commits a title still in the editor.
    {"TrackTitleEditor",
     [](QuorvinHandOverTest& test, const std::string&) {
         return static_cast<QuorvinHandOverWindowTest&>(test).openTitleEditor();
     },
     "", {"key", "ctrl+a", "type", "--delay", "20", "Typed Title"}, {"key", "Return"}, true, "X.quorvin",
     "\"Typed Title\""},
};

INSTANTIATE_TEST_SUITE_P(Windows, QuorvinHandOverWindowTest, testing::ValuesIn(open_windows),
                         [](const testing::TestParamInfo<OpenWindow>& info) { return std::string(info.param.name); });
} // namespace
