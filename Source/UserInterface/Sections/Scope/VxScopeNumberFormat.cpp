/*
 * Turns doubles into the scope's texts, either through a locale-independent stream or, for whole
 * numbers, through a 64-bit integer.
 */
#include "UserInterface/Sections/Scope/VxScopeNumberFormat.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <limits>
#include <locale>
#include <sstream>

namespace VX::UI::ScopeFormat
{
namespace
{
std::ostringstream scopeFormatStream()
{
    // The classic locale keeps the decimal point a point and adds no digit grouping, whatever the
    // global locale is.
    std::ostringstream stream;
    stream.imbue(std::locale::classic());
    return stream;
}

bool scopeFormatFitsLongLong(double value)
{
    // The limit lies just below 2^63, about 9.22e18, so the later casts cannot overflow. NaN and
    // infinity fail too.
    return std::isfinite(value) && std::abs(value) < 9.0e18;
}
} // namespace

juce::String fixed(double value, int digits)
{
    auto stream = scopeFormatStream();
    stream << std::fixed << std::setprecision(digits) << value;
    return juce::String(stream.str());
}

juce::String rounded(double value)
{
    if (!scopeFormatFitsLongLong(value))
        return fixed(value, 0);
    return juce::String(static_cast<juce::int64>(std::llround(value)));
}

juce::String truncated(double value)
{
    if (!scopeFormatFitsLongLong(value))
        return fixed(value, 0);
    const double nearest = std::round(value);
    // The tolerance grows with the value: 28.9999999999 counts as 29, while 28.9 is cut to 28.
    const double tolerance = 1.0e-9 * std::max(1.0, std::abs(value));
    const double cut = std::abs(value - nearest) <= tolerance ? nearest : std::trunc(value);
    return juce::String(static_cast<juce::int64>(cut));
}

juce::String general(double value)
{
    auto stream = scopeFormatStream();
    stream << value;
    return juce::String(stream.str());
}

juce::String infinite()
{
    return fixed(std::numeric_limits<double>::infinity(), 1);
}
} // namespace VX::UI::ScopeFormat
