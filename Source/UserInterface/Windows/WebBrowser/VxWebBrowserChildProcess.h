#pragma once

#include <sys/prctl.h>
#include <unistd.h>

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
