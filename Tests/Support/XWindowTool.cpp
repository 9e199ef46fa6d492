/*
 * Drives and inspects X windows from a test by running xdotool and reading /proc. The window
 * functions build an argument list, hand it to runTool, which blocks until the program has ended,
 * and parse the text it printed. Failures come back as values and not as exceptions: exit code -1,
 * an empty string or an empty map. Callers therefore repeat a search or an input until it works,
 * as runToolUntilItSucceeds and sendInputUntil do.
 */
#include "Support/XWindowTool.h"

#include "Support/WaitUntil.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace Quorvin::Test
{
namespace
{
// The pointers lead into the strings of texts, so the vector must stay alive and unchanged until
// the spawn has returned.
std::vector<char*> xWindowToolArgumentPointers(std::vector<std::string>& texts)
{
    std::vector<char*> pointers;
    for (auto& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}
} // namespace

ProcessStatus processStatusOf(pid_t process)
{
    std::ifstream stat("/proc/" + std::to_string(process) + "/stat");
    std::string text;
    std::getline(stat, text);
    // The command name in parentheses may hold blanks: the fields go on after the last ')'.
    const auto nameEnd = text.rfind(')');
    ProcessStatus status;
    long parent = 0;
    // For "42 (my tool) S 17 ..." the scan starts behind the parenthesis and yields state 'S' and
    // parent 17. A fresh {} is returned on failure because the scan may already have filled in the
    // state.
    if (nameEnd == std::string::npos
        || std::sscanf(text.c_str() + nameEnd + 1, " %c %ld", &status.state, &parent) != 2)
        return {};
    status.parent = static_cast<pid_t>(parent);
    return status;
}

ToolResult runTool(std::vector<std::string> arguments)
{
    ToolResult result;
    int pipeEnds[2];
    // The flag keeps both ends from leaking into started programs; the copy that dup2 makes as
    // standard output does not carry it.
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0)
        return result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    auto argv = xWindowToolArgumentPointers(arguments);
    pid_t tool = 0;
    const int spawnResult = ::posix_spawnp(&tool, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    if (spawnResult == 0)
    {
        char buffer[256];
        for (;;)
        {
            // The pipe is emptied before waitpid: a tool that prints more than the pipe holds
            // would otherwise block in its write while this process waits for its end.
            const auto count = ::read(pipeEnds[0], buffer, sizeof(buffer));
            if (count > 0)
                result.output.append(buffer, static_cast<std::size_t>(count));
            else if (count == 0 || errno != EINTR)
                break;
        }
        int status = 0;
        ::waitpid(tool, &status, 0);
        // A tool ended by a signal has no exit code and is reported as -1, the same as one that
        // could not be started.
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    ::close(pipeEnds[0]);
    return result;
}

std::string findWindow(pid_t process, const std::string& namePattern)
{
    // "--all": without it xdotool takes a window that meets any one of the conditions, so every visible window of
    // the process would match whatever its name.
    const auto result = runTool({"xdotool", "search", "--all", "--onlyvisible", "--pid", std::to_string(process), "--name", namePattern});
    std::istringstream lines(result.output);
    std::string window;
    std::getline(lines, window);
    return window;
}

std::string findWindowOfProcessTree(pid_t process, const std::string& namePattern)
{
    // The search goes by name alone, since a chooser's window carries the pid of its own process;
    // the owner is checked for each hit below.
    const auto result = runTool({"xdotool", "search", "--onlyvisible", "--name", namePattern});
    std::istringstream lines(result.output);
    for (std::string window; std::getline(lines, window);)
    {
        // If xdotool prints no pid, atoi makes 0 of the empty text and the window is passed over.
        const auto owner = std::atoi(runTool({"xdotool", "getwindowpid", window}).output.c_str());
        // Only the process itself and its direct children match, not a child's children.
        if (owner > 0 && (owner == process || processStatusOf(owner).parent == process))
            return window;
    }
    return {};
}

std::map<std::string, int> windowGeometry(const std::string& window)
{
    std::map<std::string, int> values;
    // The --shell form prints lines such as "WIDTH=640", which become values["WIDTH"] == 640.
    std::istringstream lines(runTool({"xdotool", "getwindowgeometry", "--shell", window}).output);
    for (std::string line; std::getline(lines, line);)
        if (const auto equals = line.find('='); equals != std::string::npos)
            values[line.substr(0, equals)] = std::atoi(line.c_str() + equals + 1);
    return values;
}

std::vector<std::string> xdotoolAt(int x, int y, const std::vector<std::string>& then, const std::string& window)
{
    std::vector<std::string> command{"xdotool"};
    const auto moveTo = [&](int toX, bool sync) {
        command.emplace_back("mousemove");
        if (sync)
            command.emplace_back("--sync");
        if (!window.empty())
            command.insert(command.end(), {"--window", window});
        command.push_back(std::to_string(toX));
        command.push_back(std::to_string(y));
    };
    // For x = 100 the pointer goes to 99 and then to 100; for x = 0 it goes to 1 first, so the
    // step never leads to a negative position.
    moveTo(x > 0 ? x - 1 : x + 1, false);
    moveTo(x, true);
    command.insert(command.end(), then.begin(), then.end());
    return command;
}

int runToolUntilItSucceeds(const std::vector<std::string>& arguments)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    for (;;)
    {
        const auto exitCode = runTool(arguments).exitCode;
        // The deadline is looked at after a run, so the tool runs at least once, and the last run
        // may end past the two seconds.
        if (exitCode == 0 || std::chrono::steady_clock::now() > deadline)
            return exitCode;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}
bool sendInputUntil(const std::vector<std::string>& input, const std::function<bool()>& tookEffect,
                    std::chrono::milliseconds timeout)
{
    // A tool that failed part-way, on a window that closed on the input, may still have delivered it: the effect
    // decides.
    runToolUntilItSucceeds(input);
    int step = 1;
    return pollUntil([&] {
        if (tookEffect())
            return true;
        // The "--" ends the options, so that a step of -1 is not taken for one. The sign changes
        // each time, which keeps the pointer within a pixel of its place.
        runTool({"xdotool", "mousemove_relative", "--", std::to_string(step), "0"});
        step = -step;
        return false;
    }, timeout, std::chrono::milliseconds(200));
}
} // namespace Quorvin::Test
