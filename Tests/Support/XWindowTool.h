#pragma once

#include <sys/types.h>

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

// A window found by a search may not answer or take events at once (just mapped, or its peer being rebuilt):
// the tool is asked again until it succeeds or two seconds have passed. Answers the last exit code.
int runToolUntilItSucceeds(const std::vector<std::string>& arguments);
} // namespace Quorvin::Test
