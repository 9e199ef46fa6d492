// The built Quorvin reads its command line while it starts: the options of the first phase act before the
// crash handlers are registered, and a command line that cannot be read does not end the start.

#include "Support/WaitUntil.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

// The test process's own environment, which start() filters and passes on to the child.
extern char** environ;

namespace
{
using Quorvin::Test::pollUntil;

// Starts the built Quorvin with its own home, configuration and temporary folders.
class QuorvinCommandLineTest : public testing::Test
{
protected:
    // A skip here still lets TearDown() run, with m_folder empty and m_quorvin at -1.
    void SetUp() override
    {
        const char* display = std::getenv("DISPLAY");
        if (display == nullptr || *display == '\0')
            GTEST_SKIP() << "needs a display (test.sh starts Xvfb)";
        // mkdtemp() overwrites the six X in place, so the pattern has to be a writable string and
        // afterwards holds the real folder name.
        std::string pattern = (std::filesystem::temp_directory_path() / "quorvin-commandline-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
    }

    void TearDown() override
    {
        // The guard matters: kill() with -1 would signal every process the user may signal.
        if (m_quorvin > 0)
        {
            ::kill(m_quorvin, SIGKILL);
            ::waitpid(m_quorvin, nullptr, 0);
        }
        // With an error code, remove_all() reports a failure there and does not throw out of the
        // teardown.
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

    void start(std::vector<std::string> arguments)
    {
        std::vector<std::string> environment;
        // These names serve twice: inherited values for them are dropped below, then each is set
        // to its folder under m_folder, so that no name occurs twice.
        const std::map<std::string, std::filesystem::path> folders{{"HOME", m_folder / "home"},
            {"XDG_CONFIG_HOME", m_folder / "home/.config"}, {"XDG_RUNTIME_DIR", m_folder / "runtime"},
            {"TMPDIR", m_folder / "tmp"}};
        for (char** entry = environ; *entry != nullptr; ++entry)
        {
            // The name is the part before the first '=': "HOME=/root" gives "HOME", which is left
            // out. An entry without '=' is compared whole.
            const std::string name = std::string(*entry).substr(0, std::string(*entry).find('='));
            if (folders.count(name) == 0 && name != "QUORVIN_UPDATE_URL")
                environment.emplace_back(*entry);
        }
        // No update check: the run stays off the network.
        environment.push_back("QUORVIN_UPDATE_URL=");
        for (const auto& [name, folder] : folders)
        {
            std::filesystem::create_directories(folder);
            ::chmod(folder.c_str(), 0700);
            environment.push_back(name + "=" + folder.string());
        }
        arguments.insert(arguments.begin(), QUORVIN_PATH);

        // Both pointer arrays point into the strings of arguments and environment, so neither
        // vector may change from here until the spawn. Each array ends with a null pointer, as
        // exec requires.
        std::vector<char*> argv;
        for (auto& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (auto& variable : environment)
            envp.push_back(variable.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The order counts: standard output goes to /dev/null first, then standard error is made a
        // copy of it.
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
        const int result = ::posix_spawn(&m_quorvin, QUORVIN_PATH, &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        // posix_spawn() returns the error number itself, so the message is built from result and
        // not from errno.
        ASSERT_EQ(result, 0) << std::strerror(result);
    }

    // The run's log, empty until it exists.
    std::string logText() const
    {
        std::error_code error;
        // A folder that does not exist yet sets error, which skips the loop. Otherwise the first
        // entry found is returned whole.
        for (std::filesystem::directory_iterator entry(m_folder / "home/.config/Quorvin/log", error), end;
             !error && entry != end; entry.increment(error))
        {
            std::ifstream stream(entry->path());
            std::stringstream text;
            text << stream.rdbuf();
            return text.str();
        }
        return {};
    }

    // Whether Quorvin has its handler for stop requests in place (SIGTERM among its caught signals).
    bool catchesStopRequests() const
    {
        // The line holds a hexadecimal mask in which signal n is bit n - 1: SIGTERM is 15, so a
        // mask of 4000 shifted right by 14 gives 1. stoull() skips the tab after the colon.
        // Without a readable status the answer is false.
        std::ifstream status("/proc/" + std::to_string(m_quorvin) + "/status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind("SigCgt:", 0) == 0)
                return ((std::stoull(line.substr(7), nullptr, 16) >> (SIGTERM - 1)) & 1) != 0;
        return false;
    }

    std::filesystem::path m_folder;
    // Above zero only while there is a child still to be reaped.
    pid_t m_quorvin = -1;
};
} // namespace

TEST_F(QuorvinCommandLineTest, FirstPhaseActsAtStartAndAnUnreadableValueDoesNotEndIt)
{
    ASSERT_NO_FATAL_FAILURE(start({"-C", "2,x", "-a", "dis"}));
    // Before its handler is in place, SIGTERM would kill the process by default and no exit code
    // could be checked.
    ASSERT_TRUE(pollUntil([&] { return catchesStopRequests(); }, std::chrono::seconds(30)))
        << "Quorvin did not get up:\n" << logText();
    // One snapshot, so that all positions below refer to the same text.
    const auto log = logText();

    const auto firstPhase = log.find("Current startup state : CommandLineFirstPhase");
    const auto parameters = log.find("Commandline parameters:-C2,x-adis");
    const auto parseError = log.find("Error parsing command line : -C2,x-adis");
    const auto modeReaction = log.find("Assert mode set to AssertionsDisabled");
    const auto crashHandlers = log.find("Current startup state : ExceptionHandlerRegistered");
    ASSERT_NE(firstPhase, std::string::npos) << log;
    EXPECT_LT(firstPhase, parameters) << log;
    EXPECT_LT(parameters, parseError) << log;
    // set-assert-mode acted before cpu-debug's unreadable value raised its assertion
    EXPECT_LT(parseError, modeReaction) << log;
    EXPECT_LT(modeReaction, crashHandlers) << log;
    // A missing line gives npos, the largest value, which passes as the right side of a comparison
    // but fails as the left. Only the last position needs this check of its own.
    EXPECT_NE(crashHandlers, std::string::npos) << log;

    ASSERT_EQ(::kill(m_quorvin, SIGTERM), 0);
    int status = 0;
    ASSERT_TRUE(pollUntil([&] { return ::waitpid(m_quorvin, &status, WNOHANG) == m_quorvin; }, std::chrono::seconds(20)));
    // The child has been reaped and its number may be reused, so TearDown() must not signal it.
    m_quorvin = -1;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
}
