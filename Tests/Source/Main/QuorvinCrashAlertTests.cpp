// The built application crashed for real: the crash alert of a crashed Quorvin, answered through the X
// server or left behind by a killed Quorvin, must not keep anything running.

#include "Infrastructure/ErrorHandler/VxCrashReport.h"
#include "Source/Main/QuorvinRunFixture.h"
#include "UserInterface/Appearance/VxStyle.h"
#include "Support/UpdateTestServer.h"
#include "Support/WaitUntil.h"
#include "Support/XWindowTool.h"

#include <juce_core/juce_core.h>

#include <fcntl.h>
#include <gmock/gmock.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace
{
namespace fs = std::filesystem;
using Quorvin::Test::pollUntil;

// Bounds for what other processes do, generous for a loaded machine. Before the alert process ended on
// its own, a crashed Quorvin waited a quarter of an hour for it.
constexpr std::chrono::milliseconds startTimeout{60000};
constexpr std::chrono::milliseconds endTimeout{10000};

enum class Answer
{
    CancelButton,
    EscapeKey,
    SendButton
};

const char* nameOf(Answer answer)
{
    switch (answer)
    {
    case Answer::CancelButton:
        return "CancelButton";
    case Answer::EscapeKey:
        return "EscapeKey";
    case Answer::SendButton:
        return "SendButtonThenSendTheCrashLog";
    }
    return "";
}

void PrintTo(Answer answer, std::ostream* stream)
{
    *stream << nameOf(answer);
}

std::string readFile(const fs::path& path)
{
    std::ifstream stream(path);
    std::stringstream text;
    text << stream.rdbuf();
    return text.str();
}

std::vector<char*> pointersTo(std::vector<std::string>& texts)
{
    std::vector<char*> pointers;
    for (auto& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

using Quorvin::Test::findWindow;
using Quorvin::Test::Run::countWindowPixelsOf;
using Quorvin::Test::runTool;
using Quorvin::Test::runToolUntilItSucceeds;
using Quorvin::Test::sendInputUntil;
using Quorvin::Test::windowGeometry;


// Moves the pointer to the point of the window and clicks there through the server: the click goes to the
// window on top at that point, which on the test's own display is the one just shown.
std::vector<std::string> clickAt(const std::string& window, int x, int y)
{
    return Quorvin::Test::xdotoolAt(x, y, {"click", "1"}, window);
}

// Escape is typed on the server's keyboard once the alert has the focus (a release sent straight to a window
// that closed on the press would leave the key held on the display); the buttons are clicked.
std::vector<std::string> answerInput(const std::string& window, Answer answer)
{
    auto geometry = windowGeometry(window);
    if (answer == Answer::EscapeKey)
        return Quorvin::Test::xdotoolAt(geometry["WIDTH"] / 2, geometry["HEIGHT"] / 2,
                                        {"windowfocus", window, "key", "Escape"}, window);
    // The alert, in the application's look, puts its buttons side by side at its bottom right, 75 pixels wide
    // and 25 high, "Send..." rightmost about 17 pixels in from the edges and "Cancel" 10 pixels left of it.
    const int x = geometry["WIDTH"] - (answer == Answer::CancelButton ? 140 : 54);
    const int y = geometry["HEIGHT"] - 23;
    return clickAt(window, x, y);
}

pid_t parentOf(pid_t process)
{
    const auto stat = readFile("/proc/" + std::to_string(process) + "/stat");
    const auto nameEnd = stat.rfind(')');
    if (nameEnd == std::string::npos)
        return -1;
    std::istringstream fields(stat.substr(nameEnd + 1));
    char state = 0;
    pid_t parent = -1;
    fields >> state >> parent;
    return parent;
}

std::optional<pid_t> findCrashAlertProcess(pid_t crashedProcess)
{
    std::error_code error;
    for (fs::directory_iterator entry("/proc", error), end; !error && entry != end; entry.increment(error))
    {
        const auto name = entry->path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const auto process = static_cast<pid_t>(std::stol(name));
        if (parentOf(process) == crashedProcess
            && readFile(entry->path() / "cmdline").find("--quorvin-crash-alert") != std::string::npos)
            return process;
    }
    return std::nullopt;
}

std::vector<fs::path> filesIn(const fs::path& folder, const std::string& prefix, const std::string& extension)
{
    std::vector<fs::path> files;
    std::error_code error;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error))
    {
        const auto name = entry->path().filename().string();
        if (name.rfind(prefix, 0) == 0 && entry->path().extension() == extension)
            files.push_back(entry->path());
    }
    return files;
}

std::string row(const std::string& name, const std::string& value)
{
    return name + std::string(40 - name.size(), ' ') + ": " + value;
}

// While it lives, this process receives the orphans of its descendants, so it can wait for them.
class ScopedChildSubreaper
{
public:
    ScopedChildSubreaper()
    {
        ::prctl(PR_GET_CHILD_SUBREAPER, &m_previous);
        ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    }
    ~ScopedChildSubreaper() { ::prctl(PR_SET_CHILD_SUBREAPER, m_previous); }

    ScopedChildSubreaper(const ScopedChildSubreaper&) = delete;
    ScopedChildSubreaper& operator=(const ScopedChildSubreaper&) = delete;

private:
    int m_previous = 0;
};

// Starts the built Quorvin with home, configuration and temporary folders of its own, crashes it with
// SIGSEGV once its window is up, and finds its crash alert.
class QuorvinCrashAlertTest : public testing::Test
{
protected:
    void SetUp() override
    {
        const char* display = std::getenv("DISPLAY");
        if (display == nullptr || *display == '\0')
            GTEST_SKIP() << "needs a display (test.sh starts Xvfb)";
        const auto base = fs::temp_directory_path() / "quorvin-run-XXXXXX";
        std::string pattern = base.string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
    }

    void TearDown() override
    {
        if (m_alert > 0 && (parentOf(m_alert) == m_quorvin || parentOf(m_alert) == ::getpid()))
        {
            ::kill(m_alert, SIGKILL);
            ::waitpid(m_alert, nullptr, 0);
        }
        if (m_quorvin > 0)
        {
            ::kill(m_quorvin, SIGKILL);
            ::waitpid(m_quorvin, nullptr, 0);
        }
        std::error_code ignored;
        fs::remove_all(m_folder, ignored);
    }

    void startQuorvin()
    {
        auto environment = quorvinEnvironment();
        auto envp = pointersTo(environment);
        std::vector<std::string> arguments{QUORVIN_PATH};
        auto argv = pointersTo(arguments);
        const auto output = (m_folder / "output.txt").string();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
        const int spawnResult = ::posix_spawn(&m_quorvin, QUORVIN_PATH, &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        ASSERT_EQ(spawnResult, 0) << std::strerror(spawnResult);

        std::optional<int> earlyEnd;
        const bool windowShows = pollUntil([&] {
            if (earlyEnd = endStatus(); earlyEnd)
                return true;
            return !findWindow(m_quorvin, "Quorvin").empty();
        }, startTimeout);
        ASSERT_FALSE(earlyEnd.has_value()) << "Quorvin ended before its window showed (another instance running?), status "
                                           << *earlyEnd << ", output:\n" << readFile(output);
        ASSERT_TRUE(windowShows) << "Quorvin's window did not show";
        // The window shows while the main thread still builds the rest of the start; the crash must find it
        // waiting in its event loop.
        const bool upAndRunning = pollUntil([&] {
            if (earlyEnd = endStatus(); earlyEnd)
                return true;
            return logText().find("Current startup state : UpAndRunning") != std::string::npos;
        }, startTimeout);
        ASSERT_FALSE(earlyEnd.has_value()) << "Quorvin ended during its start, status " << *earlyEnd << ", output:\n"
                                           << readFile(output);
        ASSERT_TRUE(upAndRunning) << "Quorvin did not get up:\n" << logText();
    }

    std::string logText() const
    {
        const auto logs = filesIn(m_folder / "home/.config/Quorvin/log", "quorvin_", ".log");
        return logs.empty() ? std::string() : readFile(logs[0]);
    }

    // Answers the alert and waits until it has gone.
    void answerAlert(const std::string& window, Answer answer)
    {
        ASSERT_TRUE(sendInputUntil(answerInput(window, answer), [&] { return findWindow(m_alert, "^Oh no!$").empty(); }))
            << "the alert took no answer";
    }

    // Crashes Quorvin and gives the crash alert's window once it shows.
    std::string crashAndWaitForTheAlert()
    {
        // To the main thread, which waits in its event loop: a process-wide signal may land on a thread that
        // holds the log's or the allocator's lock in that moment, where no crash report can be written.
        EXPECT_EQ(::syscall(SYS_tgkill, m_quorvin, m_quorvin, SIGSEGV), 0);
        std::string window;
        const bool alertShows = pollUntil([&] {
            if (m_alert <= 0)
                m_alert = findCrashAlertProcess(m_quorvin).value_or(-1);
            if (m_alert > 0)
                window = findWindow(m_alert, "^Oh no!$");
            // A window can be listed before it has its size; clicks need the laid-out window.
            return !window.empty() && windowGeometry(window)["WIDTH"] > 0;
        }, startTimeout);
        EXPECT_TRUE(alertShows) << "no crash alert showed; alert process " << m_alert;
        return window;
    }

    // The wait status of Quorvin once it has ended, reaped; nothing while it runs.
    std::optional<int> endStatus()
    {
        int status = 0;
        if (m_quorvin <= 0 || ::waitpid(m_quorvin, &status, WNOHANG) != m_quorvin)
            return std::nullopt;
        m_quorvin = -1;
        return status;
    }

    std::optional<int> waitForQuorvinEnd(std::chrono::milliseconds timeout = endTimeout)
    {
        std::optional<int> status;
        pollUntil([&] { return (status = endStatus()).has_value(); }, timeout);
        return status;
    }

    void expectDumpAndCrashReport()
    {
        const auto dumps = filesIn(m_folder / "runtime/Quorvin", "Quorvin_CrashDump_", ".dmp");
        ASSERT_EQ(dumps.size(), 1U);
        const auto dump = readFile(dumps[0]);
        EXPECT_THAT(dump, testing::StartsWith("Quorvin crash dump\nformat: 1\n"));
        EXPECT_THAT(dump, testing::HasSubstr("handler: SignalSEGV"));

        const auto logs = filesIn(m_folder / "home/.config/Quorvin/log", "quorvin_", ".log");
        ASSERT_EQ(logs.size(), 1U);
        const auto log = readFile(logs[0]);
        std::size_t position = 0;
        for (const auto& text : {std::string("Exception Information"), row("Exception handler", "SignalSEGV"),
                 row("Exception ErrorCode", "0x"), std::string("-----   Stack   -----")})
        {
            position = log.find(text, position);
            ASSERT_NE(position, std::string::npos) << "missing in order: " << text << "\nlog:\n" << log;
        }
    }

    std::vector<std::string> quorvinEnvironment() const
    {
        const std::map<std::string, fs::path> folders{{"HOME", m_folder / "home"},
            {"XDG_CONFIG_HOME", m_folder / "home/.config"}, {"XDG_DATA_HOME", m_folder / "home/.local/share"},
            {"XDG_CACHE_HOME", m_folder / "home/.cache"}, {"XDG_RUNTIME_DIR", m_folder / "runtime"},
            {"TMPDIR", m_folder / "tmp"}};
        std::vector<std::string> environment;
        for (char** entry = environ; *entry != nullptr; ++entry)
        {
            const std::string variable(*entry);
            const auto name = variable.substr(0, variable.find('='));
            if (folders.count(name) == 0 && name != "QUORVIN_CRASH_ALERT" && name != "QUORVIN_UPDATE_URL"
                && name != "QUORVIN_CRASH_UPLOAD_URL")
                environment.push_back(variable);
        }
        // No update check: the runs stay off the network; the crash log goes to the test's own server.
        environment.push_back("QUORVIN_UPDATE_URL=");
        environment.push_back("QUORVIN_CRASH_UPLOAD_URL=" + m_upload_server.address() + "/vx_crashlogs/vx_crash_upload.php");
        for (const auto& [name, folder] : folders)
        {
            fs::create_directories(folder);
            ::chmod(folder.c_str(), 0700);
            environment.push_back(name + "=" + folder.string());
        }
        return environment;
    }

    // Presses "Send..." in the crash-log dialog that the alert opened and waits until the upload has come.
    void sendTheCrashLog()
    {
        std::string window;
        ASSERT_TRUE(pollUntil([&] {
            window = findWindow(m_alert, "^Quorvin Crash Log$");
            return !window.empty() && windowGeometry(window)["WIDTH"] > 0;
        }, startTimeout)) << "no crash-log dialog showed";
        // "Send..." sits at the bottom right, 20 pixels in from both edges, 100 x 25.
        auto geometry = windowGeometry(window);
        const int x = geometry["WIDTH"] - 20 - 50;
        const int y = geometry["HEIGHT"] - 20 - 12;
        ASSERT_TRUE(sendInputUntil(clickAt(window, x, y), [&] { return !m_upload_server.records().empty(); }))
            << "no crash log arrived; output:\n" << readFile(m_folder / "output.txt");
    }

    // The entries of the one archive the upload server received.
    std::vector<std::string> uploadedEntries() const
    {
        std::vector<std::string> names;
        const auto records = juce::StringArray::fromLines(m_upload_server.records().c_str());
        if (records.isEmpty() || records[0].isEmpty())
            return names;
        const auto fields = juce::JSON::parse(records[0])["fields"];
        if (!fields.isArray() || fields.size() < 7)
            return names;
        juce::ZipFile zip(juce::File(fields[6][1]["saved"].toString()));
        for (int index = 0; index < zip.getNumEntries(); ++index)
            names.push_back(zip.getEntry(index)->filename.toStdString());
        return names;
    }

    Quorvin::Test::UpdateTestServer m_upload_server{"ok"};
    fs::path m_folder;
    pid_t m_quorvin = -1;
    pid_t m_alert = -1;
};

class QuorvinCrashAlertAnswerTest : public QuorvinCrashAlertTest, public testing::WithParamInterface<Answer>
{
};
} // namespace

TEST_P(QuorvinCrashAlertAnswerTest, EndsTheCrashedQuorvinAtOnceWithItsDumpAndReport)
{
    ASSERT_NO_FATAL_FAILURE(startQuorvin());
    const auto alertWindow = crashAndWaitForTheAlert();
    ASSERT_FALSE(alertWindow.empty());

    ASSERT_NO_FATAL_FAILURE(answerAlert(alertWindow, GetParam()));
    if (GetParam() == Answer::SendButton)
    {
        ASSERT_NO_FATAL_FAILURE(sendTheCrashLog());
    }

    // After a send the dialog thanks for two seconds before it closes.
    const auto status = GetParam() == Answer::SendButton ? waitForQuorvinEnd(std::chrono::seconds(40)) : waitForQuorvinEnd();
    ASSERT_TRUE(status.has_value()) << "the crashed Quorvin still waits for its answered alert; output:\n"
                                    << readFile(m_folder / "output.txt");
    m_alert = -1; // reaped by the crashed Quorvin
    EXPECT_TRUE(WIFEXITED(*status)) << "status " << *status;
    EXPECT_EQ(WEXITSTATUS(*status), VX::ErrorHandling::CrashExitCode);
    expectDumpAndCrashReport();
    if (GetParam() != Answer::SendButton)
    {
        EXPECT_EQ(m_upload_server.records(), "");
        return;
    }
    // The crashed process's log and its dump arrived, under names relative to their folders.
    const auto entries = uploadedEntries();
    EXPECT_THAT(entries, testing::Contains(testing::MatchesRegex("log/quorvin_.*\\.log")));
    EXPECT_THAT(entries, testing::Contains(testing::MatchesRegex("Quorvin_CrashDump_.*\\.dmp")));
    EXPECT_TRUE(filesIn(m_folder / "runtime/Quorvin", "", ".zip").empty()) << "the sent archive is left";
}

INSTANTIATE_TEST_SUITE_P(EveryAnswer, QuorvinCrashAlertAnswerTest,
    testing::Values(Answer::CancelButton, Answer::EscapeKey, Answer::SendButton),
    [](const testing::TestParamInfo<Answer>& info) { return std::string(nameOf(info.param)); });

// The alert is drawn in the application's look, as its other boxes are: its warning icon is the style's, in the
// style's colour (JUCE's own look draws a translucent triangle of its own).
TEST_F(QuorvinCrashAlertTest, AlertShowsTheStylesWarningIconAndEndsWhenTheCrashedQuorvinIsKilled)
{
    ScopedChildSubreaper subreaper;
    ASSERT_NO_FATAL_FAILURE(startQuorvin());
    const auto alertWindow = crashAndWaitForTheAlert();
    ASSERT_FALSE(alertWindow.empty());
    // Only the alert shows: a search that took any window of the process would click the alert for the dialog.
    EXPECT_EQ(findWindow(m_alert, "^Quorvin Crash Log$"), "");
    VX::UI::Style::VxStyle style;
    style.initialise();
    const auto warning = style.getColour(VX::UI::Style::VxColourId::Warning).withAlpha(1.0f);
    int warningPixels = 0;
    EXPECT_TRUE(pollUntil([&] { return (warningPixels = countWindowPixelsOf(alertWindow, warning)) > 300; },
                          startTimeout)) << warningPixels;

    ASSERT_EQ(::kill(m_quorvin, SIGKILL), 0);
    const auto status = waitForQuorvinEnd();
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGKILL) << "status " << *status;

    int alertStatus = 0;
    const bool alertEnded = pollUntil([&] { return ::waitpid(m_alert, &alertStatus, WNOHANG) == m_alert; }, endTimeout);
    ASSERT_TRUE(alertEnded) << "the crash alert outlived the crashed Quorvin";
    m_alert = -1;
    EXPECT_TRUE(WIFSIGNALED(alertStatus) && WTERMSIG(alertStatus) == SIGKILL) << "status " << alertStatus;
}
