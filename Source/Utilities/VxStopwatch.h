#pragma once

#include "Infrastructure/Logging/VxLogging.h"
#include "Utilities/VxSteadyClock.h"

#include <fmt/format.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace VX::Util
{
// Records named points in time and logs each point's share of the whole span. The clock is a parameter so
// that the report can be checked against known times.
template <typename Clock>
class VxBasicStopwatch
{
public:
    explicit VxBasicStopwatch(std::string name) : m_name(std::move(name)) { addPoint("Start"); }

    void addPoint(const std::string& name)
    {
        const std::int64_t now = Clock::nowNanoseconds();
        m_points.push_back(now);
        m_point_names.emplace(now, name);
    }

    // One debug line per point in category Clock (its name, the whole milliseconds since the point before and
    // their share of the whole run), then the whole run; numbers in the formatter's shortest form.
    void logPoints() const
    {
        if (m_points.empty())
            return;
        const float total = logPointLines([this](std::int64_t point) { return m_point_names.at(point); });
        log(fmt::format("{}, Duration {:>6} ms", m_name, total));
    }

    // The same point lines; the closing line pads ", Duration " to the width of ", Point: " and the label, so
    // that its total lines up with the intervals. A point without a label gets an empty one.
    void report()
    {
        if (m_points.empty())
            return;
        const float total = logPointLines([this](std::int64_t point) { return m_point_names[point]; });
        log(fmt::format("{}{:<{}}{:>6} ms", m_name, ", Duration ", PointPrefixWidth + LabelWidth, total));
    }

private:
    static constexpr int LabelWidth = 40;
    static constexpr int PointPrefixWidth = 9; // ", Point: "

    // Logs one line per point and answers the whole run in milliseconds.
    template <typename LabelOf>
    float logPointLines(LabelOf labelOf) const
    {
        const float total = wholeMilliseconds(m_points.back() - m_points.front());
        std::int64_t previous = m_points.front();
        for (const std::int64_t point : m_points)
        {
            const float elapsed = wholeMilliseconds(point - previous);
            // Computed in double, so that a share of 60 % prints as 60 and not as the float product 60.000004.
            const auto share = static_cast<float>(static_cast<double>(elapsed) / total * 100);
            log(fmt::format("{}, Point: {:<{}}{:>6} ms / {:>2} %", m_name, labelOf(point), LabelWidth, elapsed, share));
            previous = point;
        }
        return total;
    }

    static float wholeMilliseconds(std::int64_t nanoseconds) { return static_cast<float>(nanoseconds / 1'000'000); }

    static void log(const std::string& line)
    {
        StringConcatCustom text;
        text.append(line);
        logMessage(LogLevelDebug, VxLogCategory::Clock, text);
    }

    std::string m_name;
    std::vector<std::int64_t> m_points;
    std::map<std::int64_t, std::string> m_point_names;
};

using VxStopwatch = VxBasicStopwatch<VxSteadyClock>;
} // namespace VX::Util
