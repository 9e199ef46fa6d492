/*
 * Polls a condition until it turns false, with a trace line before and after. The condition is
 * tested first, so the action may never run. An exception from either callback leaves run without
 * the second trace line.
 */
#include "Threading/PollingWaitLoop.h"

#include "Logging/LoggerImplEasylogging.h"
#include "Util/StringConcatCustom.h"

#include <chrono>
#include <thread>

namespace Ostrel::Lib::Threading
{
PollingWaitLoop::PollingWaitLoop(SourceLocationInfo location, Condition condition, int poll_interval_ms)
    : m_location(std::move(location))
    , m_condition(std::move(condition))
    , m_poll_interval_ms(poll_interval_ms)
{
}

void PollingWaitLoop::run(const Action& action)
{
    logLocation(": Before while loop");
    while (m_condition())
    {
        if (action)
            action();
        // The interval starts after the action: a 30 ms action with a 100 ms interval gives rounds
        // of about 130 ms. Zero or a negative interval polls without sleeping.
        if (m_poll_interval_ms > 0)
            std::this_thread::sleep_until(std::chrono::steady_clock::now() +
                                          std::chrono::milliseconds(m_poll_interval_ms));
    }
    logLocation(": After while loop");
}

void PollingWaitLoop::logLocation(const char* suffix) const
{
    Util::StringConcatCustom text;
    text.append(m_location.toShortString());
    text.appendCString(suffix);
    Logging::logLibraryMessage(text);
}
} // namespace Ostrel::Lib::Threading
