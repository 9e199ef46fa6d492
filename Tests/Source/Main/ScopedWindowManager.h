#pragma once

#include <sys/types.h>

namespace Quorvin::Test::Run
{
// The window managers the tests run, both Debian's, as users' desktops run them.
enum class WindowManager
{
    Openbox,
    Metacity
};

// Runs a window manager on the test's display for the life of the object, as users run one: it frames, focuses
// and stacks the windows, and keeps windows in the on-top state above the others. The display is left without a
// window manager again at the end, as the other tests expect it.
class ScopedWindowManager
{
public:
    explicit ScopedWindowManager(WindowManager kind = WindowManager::Openbox);
    ~ScopedWindowManager();

    ScopedWindowManager(const ScopedWindowManager&) = delete;
    ScopedWindowManager& operator=(const ScopedWindowManager&) = delete;

    // Whether the window manager manages the display's screen.
    bool isRunning() const;

    // Its program's name.
    static const char* nameOf(WindowManager kind);

private:
    pid_t m_process = -1;
};
} // namespace Quorvin::Test::Run
