#pragma once

#include <sys/prctl.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <cstring>

namespace juce
{
// The browser view's own process: JUCE starts the executable again with the first argument below and
// expects it to run this entry and nothing else. Weak, so that an executable without the browser (a test
// binary of another area) can still recognise the request and refuse it.
int juce_gtkWebkitMain(int argc, const char* argv[]) __attribute__((weak));
} // namespace juce

namespace VX::UI
{
inline constexpr const char* webBrowserChildProcessArgument = "--juce-gtkwebkitfork-child";

// Whether this process was started as the process of a browser view; then only runWebBrowserChildProcess
// may run in it: no logging, no configuration, no tests.
inline bool isWebBrowserChildProcessRequest(int argc, char** argv)
{
    return argc >= 2 && argv[1] != nullptr && std::strcmp(argv[1], webBrowserChildProcessArgument) == 0;
}

// JUCE starts a page view from its own executable, which it finds by the name this process was started with
// (argv[0]), resolved against the current folder at each use. Quorvin changes the current folder, so a
// relative start name would name no file by then: the start name becomes the executable's absolute path.
// Call first in main, before anything of JUCE.
inline void makeStartNameAbsolute(char** argv)
{
    char path[PATH_MAX];
    const auto length = ::readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (length <= 0 || argv[0] == nullptr || argv[0][0] == '/')
        return;
    path[length] = '\0';
    argv[0] = ::strdup(path);
}

inline int runWebBrowserChildProcess(int argc, char** argv)
{
    // The view lives only as long as the window it belongs to: a parent that ends, however it ends, takes it
    // along instead of leaving it behind.
    const pid_t parent = ::getppid();
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent || juce::juce_gtkWebkitMain == nullptr)
        return 1;
    return juce::juce_gtkWebkitMain(argc, const_cast<const char**>(argv));
}
} // namespace VX::UI
