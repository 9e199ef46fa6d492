#include "Components/Lifecycle/VxWindowPlacement.h"

#include <algorithm>
#include <optional>

namespace VX::Lifecycle
{
namespace
{
// Whether a window of the length fits the usable stretch from start to end when it begins at position.
bool windowFitsAt(int position, int length, int start, int end)
{
    return position >= start && position + length <= end;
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

    // The window at its defaults holds its frame; saved content gets its frame around it, so that a restart
    // neither moves nor shrinks the window. Never smaller than the default. No coordinate: the default one.
    std::optional<int> x;
    std::optional<int> y;
    int width = defaultWidth;
    int height = defaultHeight;
    if (!saved.isNeverSaved())
    {
        x = saved.x - frame.getLeft();
        y = saved.y - frame.getTop();
        width = std::max(defaultWidth, saved.width + frame.getLeftAndRight());
        height = std::max(defaultHeight, saved.height + frame.getTopAndBottom());
    }

    juce::Rectangle<int> displays;
    for (const auto& area : userAreas)
        if (!area.isEmpty())
            displays = displays.isEmpty() ? area : displays.getUnion(area);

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
    const juce::Rectangle<int> window(x.value_or(fallback.x), y.value_or(fallback.y), width, height);
    const bool onSomeDisplay = std::any_of(userAreas.begin(), userAreas.end(), [&window](const auto& area) {
        return !area.isEmpty() && area.intersects(window);
    });
    return onSomeDisplay ? window : window.withPosition(fallback);
}
} // namespace VX::Lifecycle
