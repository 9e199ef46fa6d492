/*
 * Runs an executable as a browser view's process and records how it behaves. Two pipes join it to
 * the test: the quit command goes out on one, the window report comes back on the other, and both
 * standard streams go to a temporary file. The parent has to close its copies of the child's ends
 * after the spawn, or the end of the child would not show as end of file. The output is read only
 * after the child was reaped, when it is complete.
 */
#include "Support/WebBrowserChildRun.h"

#include "Support/WaitUntil.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

extern char** environ;

namespace Quorvin::Test
{
namespace
{
std::vector<std::string> childEnvironment(const std::map<std::string, std::string>& changes)
{
    std::vector<std::string> entries;
    for (char** entry = environ; *entry != nullptr; ++entry)
    {
        const std::string text(*entry);
        // Inherited entries whose name is in changes are left out, so that a changed name does not
        // appear twice with two values.
        if (changes.count(text.substr(0, text.find('='))) == 0)
            entries.push_back(text);
    }
    for (const auto& [name, value] : changes)
        entries.push_back(name + "=" + value);
    return entries;
}

// The report is one native unsigned long, which may arrive in pieces; received counts the bytes so
// far. A window of 0 counts as no report.
bool readWindowReport(int fd)
{
    unsigned long window = 0;
    std::size_t received = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (received < sizeof(window) && std::chrono::steady_clock::now() < deadline)
    {
        pollfd ready{fd, POLLIN, 0};
        // Short waits of 100 ms let the loop look at its deadline again; a time-out and an
        // interrupted poll both just go round.
        if (::poll(&ready, 1, 100) <= 0)
            continue;
        const auto count = ::read(fd, reinterpret_cast<char*>(&window) + received, sizeof(window) - received);
        // A count of 0 means the child has closed its end, usually by ending, so waiting for the
        // rest of the minute would be useless.
        if (count <= 0)
            return false;
        received += static_cast<std::size_t>(count);
    }
    return received == sizeof(window) && window != 0;
}

// The view's commands: the length of the text as a native size, then the JSON text.
void sendQuit(int fd)
{
    const std::string command = R"({"cmd": "quit"})";
    const std::size_t length = command.size();
    std::string message(reinterpret_cast<const char*>(&length), sizeof(length));
    message += command;
    [[maybe_unused]] const auto written = ::write(fd, message.data(), message.size());
}
} // namespace

WebBrowserChildOutcome runAsWebBrowserChild(const std::string& executable,
                                            const std::map<std::string, std::string>& environment,
                                            WebBrowserChildQuit quit)
{
    WebBrowserChildOutcome outcome;
    int toChild[2];
    int fromChild[2];
    if (::pipe(toChild) != 0 || ::pipe(fromChild) != 0)
        return outcome;
    // Only the child's ends are inherited.
    ::fcntl(toChild[1], F_SETFD, FD_CLOEXEC);
    ::fcntl(fromChild[0], F_SETFD, FD_CLOEXEC);

    const char* folder = std::getenv("TMPDIR");
    std::string outputName = std::string(folder != nullptr && *folder != '\0' ? folder : "/tmp") +
                             "/quorvin-browser-child-XXXXXX";
    // mkstemp writes the final name over the X's in place. The string must not change afterwards,
    // because outputTemplate points into it.
    const int outputFd = ::mkstemp(outputName.data());
    const char* outputTemplate = outputName.c_str();

    // The child inherits its pipe ends under the same descriptor numbers, so the numbers can be
    // passed as plain text.
    std::vector<std::string> arguments{executable, "--juce-gtkwebkitfork-child", std::to_string(toChild[0]),
                                       std::to_string(fromChild[1])};
    std::vector<char*> argv;
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    auto entries = childEnvironment(environment);
    std::vector<char*> envp;
    for (auto& entry : entries)
        envp.push_back(entry.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Both streams share one open file and thus one write position, so neither overwrites the
    // other's text.
    posix_spawn_file_actions_adddup2(&actions, outputFd, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, outputFd, STDERR_FILENO);
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, executable.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(toChild[0]);
    ::close(fromChild[1]);

    if (spawned == 0)
    {
        // The command is a few dozen bytes and fits into the empty pipe, so the write does not
        // wait for the child to read.
        if (quit == WebBrowserChildQuit::AtOnce)
            sendQuit(toChild[1]);
        outcome.reportedItsWindow = readWindowReport(fromChild[0]);
        if (quit == WebBrowserChildQuit::AfterItsWindowReport)
            sendQuit(toChild[1]);
        int status = 0;
        // With WNOHANG waitpid answers 0 while the child runs and its pid once it has ended, which
        // also reaps it. A child that ended by a signal counts as ended, but its exit code stays
        // -1.
        outcome.endedWhenToldToQuit = pollUntil([&] { return ::waitpid(pid, &status, WNOHANG) == pid; },
                                                std::chrono::seconds(30));
        if (!outcome.endedWhenToldToQuit)
        {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
        }
        else if (WIFEXITED(status))
            outcome.exitCode = WEXITSTATUS(status);
    }
    ::close(toChild[1]);
    ::close(fromChild[0]);

    // Opening the file anew by name reads from its start; outputFd shares its position with the
    // child's writes.
    std::ifstream output(outputTemplate);
    std::ostringstream text;
    text << output.rdbuf();
    outcome.output = text.str();
    ::close(outputFd);
    ::unlink(outputTemplate);
    return outcome;
}
} // namespace Quorvin::Test
