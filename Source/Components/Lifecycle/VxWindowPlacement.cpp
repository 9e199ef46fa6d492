#include "Components/Lifecycle/VxWindowPlacement.h"

#include <algorithm>
#include <cstdint>
#include <optional>

namespace VX::Lifecycle
{
namespace
{
// Saved values are whatever the settings file holds: every sum is formed in 64 bits, where no int overflows.
using Length = std::int64_t;

// Whether a window of the length fits the usable stretch from start to end when it begins at position.
bool windowFitsAt(Length position, Length length, Length start, Length end)
{
    return position >= start && position + length <= end;
}

// A saved length, never below the default and never beyond the extent of the displays, unless the default is.
int savedLength(Length saved, int defaultLength, int displaysLength)
{
    return static_cast<int>(std::max<Length>(defaultLength, std::min<Length>(saved, displaysLength)));
}

// The user drags the window by its top edge: that edge lies on a display, with enough of it there to take hold
// of (all of it for a narrower window).
bool isReachable(Length x, Length y, Length width, const std::vector<juce::Rectangle<int>>& userAreas)
{
    const Length grip = std::min<Length>(width, VxWindowPlacement::reachableEdgeWidth);
    return std::any_of(userAreas.begin(), userAreas.end(), [&](const auto& area) {
        if (area.isEmpty() || y < area.getY() || y >= area.getBottom())
            return false;
        const Length shared = std::min<Length>(x + width, area.getRight()) - std::max<Length>(x, area.getX());
        return shared >= grip;
    });
}
} // namespace

juce::Point<int> VxWindowPlacement::defaultPosition(const juce::Rectangle<int>& usableArea, juce::Point<int> windowSize)
{
    if (usableArea.isEmpty())
        return {fallbackPosition, fallbackPosition};
    const bool fitsAcross = windowFitsAt(fallbackPosition, windowSize.x, usableArea.getX(), usableArea.getRight());
    const bool fitsDown = windowFitsAt(fallbackPosition, windowSize.y, usableArea.getY(), usableArea.getBottom());
    return {fitsAcross ? fallbackPosition : usableArea.getX(), fitsDown ? fallbackPosition : usableArea.getY()};
}

juce::Rectangle<int> VxWindowPlacement::place(const SavedGeometry& saved, juce::Point<int> defaultSize,
                                              const juce::BorderSize<int>& frame,
                                              const std::vector<juce::Rectangle<int>>& userAreas)
{
    const int defaultWidth = defaultSize.x;
    const int defaultHeight = defaultSize.y;

    juce::Rectangle<int> displays;
    for (const auto& area : userAreas)
        if (!area.isEmpty())
            displays = displays.isEmpty() ? area : displays.getUnion(area);

    // The window at its defaults holds its frame; saved content gets its frame around it, so that a restart
    // neither moves nor shrinks the window. Never smaller than the default, nor larger than the displays hold.
    // No coordinate: the default one.
    std::optional<Length> x;
    std::optional<Length> y;
    int width = defaultWidth;
    int height = defaultHeight;
    if (!saved.isNeverSaved())
    {
        x = Length{saved.x} - frame.getLeft();
        y = Length{saved.y} - frame.getTop();
        width = savedLength(Length{saved.width} + frame.getLeftAndRight(), defaultWidth, displays.getWidth());
        height = savedLength(Length{saved.height} + frame.getTopAndBottom(), defaultHeight, displays.getHeight());
    }

    // Compared with the extent of all displays, not with their right and bottom edges.
    if (x.has_value() && *x + width > displays.getWidth())
    {
        width = defaultWidth;
        x.reset();
    }
    if (y.has_value() && *y + height > displays.getHeight())
    {
        height = defaultHeight;
        y.reset();
    }

    const auto fallback = defaultPosition(displays, {width, height});
    const Length left = x.value_or(fallback.x);
    const Length top = y.value_or(fallback.y);
    if (!isReachable(left, top, width, userAreas))
        return {fallback.x, fallback.y, width, height};
    return {static_cast<int>(left), static_cast<int>(top), width, height};
}
} // namespace VX::Lifecycle
