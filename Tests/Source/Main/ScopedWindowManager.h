#pragma once

#include <sys/types.h>

namespace Quorvin::Test::Run
{
// Runs openbox on the test's display for the life of the object, as users run a window manager: it frames,
// focuses and stacks the windows, and keeps windows in the on-top state above the others. The display is left
// without a window manager again at the end, as the other tests expect it.
class ScopedWindowManager
{
public:
    ScopedWindowManager();
    ~ScopedWindowManager();

    ScopedWindowManager(const ScopedWindowManager&) = delete;
    ScopedWindowManager& operator=(const ScopedWindowManager&) = delete;

    // Whether openbox manages the display's screen.
    bool isRunning() const;

private:
    pid_t m_process = -1;
};
} // namespace Quorvin::Test::Run
