#pragma once

#include "Utilities/VxSourceLocationInfo.h"

#include <functional>

namespace VX::Threading
{
// How a task reaches the message thread; a bit set. Blocking and NonBlocking exclude each other.
enum MainThreadTaskFlags : int
{
    Blocking = 1,    // a posting caller waits until the task has run
    NonBlocking = 2, // a posting caller returns at once
    AlwaysPost = 4   // post even when the caller is the message thread
};

// Runs work on the message thread: at once when the caller is the message thread, otherwise posted to the
// message loop. Every operation answers true when the task ran at once or was accepted for posting, false
// when the message loop refused it (quitting has begun or the loop is gone).
class VxMainThreadTask
{
public:
    using Task = std::function<void()>;

    struct TaskData
    {
        VxSourceLocationInfo location; // call site; the location of a posted task's try/catch scope
        int flags = 0;                 // MainThreadTaskFlags
        Task task;

        // Stores the location and the flags, then runs this task data through VxMainThreadTask::execute.
        bool execute(VxSourceLocationInfo callLocation, int taskFlags);
    };

    // On the message thread: runs the task before returning. Elsewhere: posts it and waits until it has run.
    static bool callBlocking(VxSourceLocationInfo location, Task task);
    // On the message thread: runs the task before returning. Elsewhere: posts it and returns at once.
    static bool callNonBlocking(VxSourceLocationInfo location, Task task);
    // Runs the task directly on the message thread unless AlwaysPost is set; otherwise posts it.
    static bool execute(TaskData taskData);
    // Posts the task to the message thread, also when called there. A task that runs directly passes its
    // exceptions to the caller; a posted task runs inside a try/catch scope and never lets one out.
    static bool callAsync(TaskData taskData);
};
} // namespace VX::Threading
