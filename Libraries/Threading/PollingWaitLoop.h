#pragma once

#include "Util/SourceLocationInfo.h"

#include <functional>

namespace Ostrel::Lib::Threading
{
// Waits by polling: while the condition holds, runs the action and sleeps one interval.
// The location names the waiting code in the trace lines before and after the loop.
class PollingWaitLoop
{
public:
    using Condition = std::function<bool()>;
    using Action = std::function<void()>;

    PollingWaitLoop(SourceLocationInfo location, Condition condition, int poll_interval_ms);

    void run(const Action& action = Action());

private:
    void logLocation(const char* suffix) const;

    SourceLocationInfo m_location;
    Condition m_condition;
    int m_poll_interval_ms;
};
} // namespace Ostrel::Lib::Threading
