#pragma once

#include "Infrastructure/Logging/VxLogging.h"
#include "Utilities/VxSteadyClock.h"

#include <cstdint>
#include <limits>
#include <string>

namespace VX::Util
{
// The unit to which a duration timer truncates the elapsed time before giving it in seconds.
enum class VxDurationResolution
{
    Milliseconds,
    Seconds
};

// Measures one span in nanoseconds and logs it in seconds, truncated to whole units of its resolution. The
// owner may set the fields directly; a stop time below the start time means the timer is still running. The
// clock is a parameter so that the report can be checked against known times.
template <typename Clock, VxDurationResolution Resolution = VxDurationResolution::Milliseconds>
class VxBasicDurationTimer
{
public:
    static constexpr std::int64_t NotStopped = std::numeric_limits<std::int64_t>::min();

    // Starts now; destruction stops the timer and logs the duration.
    VxBasicDurationTimer() : m_start(Clock::nowNanoseconds()) {}
    VxBasicDurationTimer(std::int64_t start, std::int64_t stop, bool silent)
        : m_start(start), m_stop(stop), m_silent(silent)
    {
    }

    ~VxBasicDurationTimer()
    {
        if (m_silent)
            return;
        stop();
        log("Duration: ");
    }

    VxBasicDurationTimer(const VxBasicDurationTimer&) = delete;
    VxBasicDurationTimer& operator=(const VxBasicDurationTimer&) = delete;

    void stop() { m_stop = Clock::nowNanoseconds(); }

    float getElapsedSeconds() const
    {
        const std::int64_t span = m_stop < m_start ? Clock::nowNanoseconds() - m_start : m_stop - m_start;
        if constexpr (Resolution == VxDurationResolution::Seconds)
            return static_cast<float>(span / 1'000'000'000);
        else
            return static_cast<float>(span / 1'000'000) / 1000.0f;
    }

    void log(const std::string& text) const
    {
        StringConcatCustom line;
        line.append(text);
        line.appendDouble(getElapsedSeconds());
        logMessage(LogLevelTrace, VxLogCategory::Clock, line);
    }

    std::int64_t m_start;
    std::int64_t m_stop = NotStopped;
    bool m_silent = false;
};

using VxDurationTimer = VxBasicDurationTimer<VxSteadyClock>;
using VxDurationTimerSeconds = VxBasicDurationTimer<VxSteadyClock, VxDurationResolution::Seconds>;
} // namespace VX::Util
