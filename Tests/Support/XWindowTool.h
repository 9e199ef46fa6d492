#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace Quorvin::Test
{
struct ToolResult
{
    int exitCode = -1;
    std::string output;
};

// A process as /proc tells it: its state ('Z' once it has ended and waits to be reaped) and its parent; state 0 when
// there is no such process.
struct ProcessStatus
{
    char state = 0;
    pid_t parent = 0;
};
ProcessStatus processStatusOf(pid_t process);

// Runs a program found on the search path to its end and collects its standard output.
ToolResult runTool(std::vector<std::string> arguments);

// The first visible window of the process whose name matches the pattern (xdotool's regular expression);
// empty while there is none.
std::string findWindow(pid_t process, const std::string& namePattern);

// The same for a window of the process or of a process it started: a desktop file chooser (zenity, kdialog) is a
// process of its own.
std::string findWindowOfProcessTree(pid_t process, const std::string& namePattern);

// The window's X, Y, WIDTH and HEIGHT as xdotool reports them.
std::map<std::string, int> windowGeometry(const std::string& window);

// The xdotool command that moves the pointer to the point (of the window when one is given, else of the screen),
// waits until the server has it there, and then runs the further commands (a click, say). "mousemove --sync"
// waits for the pointer to leave where it stood: a pointer already at the point never does, and xdotool gives up
// only after about 16 s. A step beside the point first makes every move a move.
std::vector<std::string> xdotoolAt(int x, int y, const std::vector<std::string>& then, const std::string& window = {});

// Sends input through the X server, as a user's keyboard and mouse do (xdotool's arguments, starting with a move of
// the pointer to the window the input goes to), then waits until it has taken effect. JUCE reads the events of its X
// connection only when the connection has new data: events that a call on its message thread read into the client's
// queue meanwhile (a paint's completion check, a query of the pointer) wait there for the next event of that
// process, and after a click with no motion behind it none may come. A user's hand goes on moving: so does the
// pointer here, by a pixel over the window the input went to, until the effect shows; a motion clicks nothing.
bool sendInputUntil(const std::vector<std::string>& input, const std::function<bool()>& tookEffect,
                    std::chrono::milliseconds timeout = std::chrono::seconds(60));

// A window found by a search may not answer or take events at once (just mapped, or its peer being rebuilt):
// the tool is asked again until it succeeds or two seconds have passed. Answers the last exit code.
int runToolUntilItSucceeds(const std::vector<std::string>& arguments);
} // namespace Quorvin::Test
