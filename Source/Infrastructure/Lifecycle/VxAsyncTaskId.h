#pragma once

#include <string_view>

namespace VX::Lifecycle
{
// The background tasks the shutdown waits for; each reports its end under its id.
enum class VxAsyncTaskId : int
{
    StateMachineThread = 0,
    ThreadPoolThread = 1,
    ThreadPoolWorkerThreads = 2,
    MessageFilterThread = 3,
    Watchdog = 4,
    Count = 5
};

// The name of a task id; the empty text for a value outside the table.
std::string_view getAsyncTaskIdName(VxAsyncTaskId id);
} // namespace VX::Lifecycle
