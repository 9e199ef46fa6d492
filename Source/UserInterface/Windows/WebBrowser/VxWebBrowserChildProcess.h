#pragma once

#include <cstring>

namespace juce
{
// The browser view's own process: JUCE starts the executable again with the first argument below and
// expects it to run this entry and nothing else.
int juce_gtkWebkitMain(int argc, const char* argv[]);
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
    return juce::juce_gtkWebkitMain(argc, const_cast<const char**>(argv));
}
} // namespace VX::UI
