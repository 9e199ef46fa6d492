/*
 * Starts a window manager as a child process and stops it again with the object. The constructor
 * spawns it and waits until the X screen's manager selection has an owner; the destructor asks it
 * to end and reaps it. Both share the process id, which stays at -1 when the spawn failed.
 */
#include "Source/Main/ScopedWindowManager.h"

#include "Support/WaitUntil.h"

#include <X11/Xlib.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

extern char** environ;

namespace Quorvin::Test::Run
{
namespace
{
constexpr std::chrono::seconds windowManagerTimeout{10};

// Whether a window manager holds the selection of the default screen, as one does while it manages it.
bool screenIsManaged()
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return false;
    // For screen 0 this gives "WM_S0".
    const auto selection = "WM_S" + std::to_string(DefaultScreen(display));
    const bool managed = XGetSelectionOwner(display, XInternAtom(display, selection.c_str(), False)) != None;
    XCloseDisplay(display);
    return managed;
}

// Also reaps the child, so it returns true just once; the id must not be signalled afterwards.
bool hasEnded(pid_t process)
{
    int status = 0;
    return ::waitpid(process, &status, WNOHANG) == process;
}
} // namespace

ScopedWindowManager::ScopedWindowManager(WindowManager kind)
{
    // Without a session manager; metacity draws no composite either, which only slows a virtual display down.
    std::vector<std::string> arguments{nameOf(kind), "--sm-disable"};
    if (kind == WindowManager::Metacity)
        arguments.emplace_back("--no-composite");
    std::vector<char*> argv;
    // The pointers lead into the strings, so arguments must not change until the spawn.
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    if (::posix_spawnp(&m_process, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        m_process = -1;
    posix_spawn_file_actions_destroy(&actions);
    // A timeout is not reported here; isRunning() tells whether the screen is managed.
    if (m_process > 0)
        pollUntil([] { return screenIsManaged(); }, windowManagerTimeout);
}

ScopedWindowManager::~ScopedWindowManager()
{
    // kill() with -1 would signal every process the user may signal.
    if (m_process <= 0)
        return;
    ::kill(m_process, SIGTERM);
    if (!pollUntil([this] { return hasEnded(m_process); }, windowManagerTimeout))
    {
        ::kill(m_process, SIGKILL);
        // SIGKILL cannot be caught, so this wait may block.
        int status = 0;
        ::waitpid(m_process, &status, 0);
    }
}

const char* ScopedWindowManager::nameOf(WindowManager kind)
{
    return kind == WindowManager::Metacity ? "metacity" : "openbox";
}

bool ScopedWindowManager::isRunning() const
{
    return m_process > 0 && screenIsManaged();
}
} // namespace Quorvin::Test::Run
