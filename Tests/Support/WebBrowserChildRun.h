#pragma once

#include <map>
#include <string>

namespace Quorvin::Test
{
// What became of an executable started the way JUCE starts the process of a browser view.
struct WebBrowserChildOutcome
{
    // The process reported the window of its view, as the view's process does first.
    bool reportedItsWindow = false;
    // It ended by itself after being told to quit (else it was killed after a bound).
    bool endedWhenToldToQuit = false;
    int exitCode = -1;
    // What it wrote to its standard output and error.
    std::string output;
};

// When the view is told to quit.
enum class WebBrowserChildQuit
{
    AfterItsWindowReport,
    // At once after its start, before it can have read anything: the quit waits in its pipe.
    AtOnce
};

// Starts the executable with the browser-view arguments and pipes, with the environment changed by the
// given values, waits (bounded) for its window report, tells it to quit and waits (bounded) for its end.
WebBrowserChildOutcome runAsWebBrowserChild(const std::string& executable,
                                            const std::map<std::string, std::string>& environment,
                                            WebBrowserChildQuit quit = WebBrowserChildQuit::AfterItsWindowReport);
} // namespace Quorvin::Test
