// The built Quorvin started, stopped, started twice and killed: its start-up steps, its window, its
// start marker and its single-instance hand-over, seen from outside through its log, the X server and
// its exit status.

#include "Support/WaitUntil.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace
{
namespace fs = std::filesystem;
using Quorvin::Test::pollUntil;

constexpr std::chrono::milliseconds appStartTimeout{60000};
constexpr std::chrono::milliseconds appEndTimeout{30000};

std::string readWholeFile(const fs::path& path)
{
    std::ifstream stream(path);
    std::stringstream text;
    text << stream.rdbuf();
    return text.str();
}

std::vector<char*> argumentPointers(std::vector<std::string>& texts)
{
    std::vector<char*> pointers;
    for (auto& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

// Runs a tool from the search path to its end; its standard output, empty when it failed.
std::string toolOutput(std::vector<std::string> arguments)
{
    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    auto argv = argumentPointers(arguments);
    pid_t tool = 0;
    const int spawned = ::posix_spawnp(&tool, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    std::string output;
    if (spawned == 0)
    {
        char buffer[256];
        for (;;)
        {
            const auto count = ::read(pipeEnds[0], buffer, sizeof(buffer));
            if (count > 0)
                output.append(buffer, static_cast<std::size_t>(count));
            else if (count == 0 || errno != EINTR)
                break;
        }
        int status = 0;
        ::waitpid(tool, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            output.clear();
    }
    ::close(pipeEnds[0]);
    return output;
}

std::string visibleWindowOf(pid_t process)
{
    std::istringstream lines(toolOutput({"xdotool", "search", "--all", "--onlyvisible", "--pid", std::to_string(process), "--name", "^Quorvin$"}));
    std::string window;
    std::getline(lines, window);
    return window;
}

// One Quorvin process with its output in a file.
struct QuorvinProcess
{
    pid_t pid = -1;
    fs::path output;
};

// Every Quorvin of a test shares home, configuration and temporary folders of the test's own, as the
// runs of one user do.
class QuorvinApplicationTest : public testing::Test
{
protected:
    void SetUp() override
    {
        const char* display = std::getenv("DISPLAY");
        if (display == nullptr || *display == '\0')
            GTEST_SKIP() << "needs a display (test.sh starts Xvfb)";
        std::string pattern = (fs::temp_directory_path() / "quorvin-app-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
    }

    void TearDown() override
    {
        for (auto& process : m_processes)
            if (process.pid > 0)
            {
                ::kill(process.pid, SIGKILL);
                ::waitpid(process.pid, nullptr, 0);
            }
        std::error_code ignored;
        fs::remove_all(m_folder, ignored);
    }

    QuorvinProcess& start(std::vector<std::string> arguments = {}, const fs::path& workingFolder = {})
    {
        std::vector<std::string> environment;
        const std::map<std::string, fs::path> folders{{"HOME", m_folder / "home"},
            {"XDG_CONFIG_HOME", m_folder / "home/.config"}, {"XDG_RUNTIME_DIR", m_folder / "runtime"},
            {"TMPDIR", m_folder / "tmp"}};
        for (char** entry = environ; *entry != nullptr; ++entry)
        {
            const std::string variable(*entry);
            const auto name = variable.substr(0, variable.find('='));
            if (folders.count(name) == 0 && name != "QUORVIN_AUDIO_DEVICE")
                environment.push_back(variable);
        }
        for (const auto& [name, folder] : folders)
        {
            fs::create_directories(folder);
            ::chmod(folder.c_str(), 0700);
            environment.push_back(name + "=" + folder.string());
        }
        environment.push_back("QUORVIN_AUDIO_DEVICE=null");
        arguments.insert(arguments.begin(), QUORVIN_PATH);

        auto& process = m_processes.emplace_back();
        process.output = m_folder / ("output" + std::to_string(m_processes.size()) + ".txt");
        auto argv = argumentPointers(arguments);
        auto envp = argumentPointers(environment);
        const auto outputPath = process.output.string();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (!workingFolder.empty())
            posix_spawn_file_actions_addchdir_np(&actions, workingFolder.c_str());
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
        const int spawned = ::posix_spawn(&process.pid, QUORVIN_PATH, &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        EXPECT_EQ(spawned, 0) << std::strerror(spawned);
        return process;
    }

    // The logs of every run so far, oldest first.
    std::string logText() const
    {
        std::vector<fs::path> logs;
        std::error_code error;
        for (fs::directory_iterator entry(m_folder / "home/.config/Quorvin/log", error), end; !error && entry != end;
             entry.increment(error))
            logs.push_back(entry->path());
        std::sort(logs.begin(), logs.end());
        std::string text;
        for (const auto& log : logs)
            text += readWholeFile(log);
        return text;
    }

    bool isUpAndRunning(std::size_t runs = 1) const
    {
        const auto log = logText();
        std::size_t count = 0;
        for (auto at = log.find("Current startup state : UpAndRunning"); at != std::string::npos;
             at = log.find("Current startup state : UpAndRunning", at + 1))
            ++count;
        return count >= runs;
    }

    void waitUntilUpAndRunning(const QuorvinProcess& process, std::size_t runs = 1)
    {
        std::optional<int> earlyEnd;
        const bool up = pollUntil([&] {
            int status = 0;
            if (::waitpid(process.pid, &status, WNOHANG) == process.pid)
                earlyEnd = status;
            return earlyEnd.has_value() || isUpAndRunning(runs);
        }, appStartTimeout);
        ASSERT_FALSE(earlyEnd.has_value()) << "Quorvin ended during its start, status " << *earlyEnd << "\n"
                                           << readWholeFile(process.output) << logText();
        ASSERT_TRUE(up) << "Quorvin did not get up:\n" << logText();
    }

    // The exit status once the process has ended, reaped.
    std::optional<int> waitForEnd(QuorvinProcess& process)
    {
        std::optional<int> status;
        pollUntil([&] {
            int value = 0;
            if (::waitpid(process.pid, &value, WNOHANG) == process.pid)
                status = value;
            return status.has_value();
        }, appEndTimeout);
        if (status)
            process.pid = -1;
        return status;
    }

    fs::path startCookie() const { return m_folder / "runtime/Quorvin/start_cookie"; }

    fs::path m_folder;
    std::deque<QuorvinProcess> m_processes; // references to its elements stay valid
};

testing::AssertionResult endedWithCode(const std::optional<int>& status, int exitCode)
{
    if (!status)
        return testing::AssertionFailure() << "still running";
    if (!WIFEXITED(*status) || WEXITSTATUS(*status) != exitCode)
        return testing::AssertionFailure() << "status " << *status;
    return testing::AssertionSuccess();
}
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

    // Without a window manager the X server passes no size limits on; the window writes them when it is
    // configured, as after this resize.
    std::string window;
    ASSERT_TRUE(pollUntil([&] { return !(window = visibleWindowOf(quorvin.pid)).empty(); }, appStartTimeout));
    toolOutput({"xdotool", "windowsize", window, "1400", "900"});
    std::string hints;
    EXPECT_TRUE(pollUntil([&] {
        hints = toolOutput({"xprop", "-id", window, "WM_NORMAL_HINTS"});
        return hints.find("program specified minimum size: 1280 by 853") != std::string::npos;
    }, appStartTimeout)) << hints;

    ASSERT_EQ(::kill(quorvin.pid, SIGTERM), 0);
    EXPECT_TRUE(endedWithCode(waitForEnd(quorvin), 0));
    EXPECT_THAT(logText(), testing::HasSubstr("Quorvin is shutting down. Exit code : 0 (Success)\n"));
    EXPECT_FALSE(fs::exists(startCookie()));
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
        toolOutput({"xdotool", "key", "--window", alert, "Return"});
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

    ASSERT_EQ(::kill(first.pid, SIGTERM), 0);
    EXPECT_TRUE(endedWithCode(waitForEnd(first), 0));
}

TEST_F(QuorvinApplicationTest, KilledInstanceDoesNotBlockTheNextStart)
{
    auto& killed = start();
    ASSERT_NO_FATAL_FAILURE(waitUntilUpAndRunning(killed));
    ASSERT_TRUE(fs::exists(m_folder / "runtime/Quorvin/instance.socket"));
    ASSERT_EQ(::kill(killed.pid, SIGKILL), 0);
    ASSERT_TRUE(waitForEnd(killed).has_value());
    // A run started within the same second writes to the same log file name: the killed run's log goes.
    fs::remove_all(m_folder / "home/.config/Quorvin/log");

    auto& next = start();
    ASSERT_NO_FATAL_FAILURE(waitUntilUpAndRunning(next));
    ASSERT_EQ(::kill(next.pid, SIGTERM), 0);
    EXPECT_TRUE(endedWithCode(waitForEnd(next), 0));
}
