#include "Components/Lifecycle/VxWindowPlacement.h"

#include <algorithm>

namespace VX::Lifecycle
{
juce::Rectangle<int> VxWindowPlacement::place(const SavedGeometry& saved, juce::Point<int> defaultSize,
                                              const juce::BorderSize<int>& frame,
                                              const std::vector<juce::Rectangle<int>>& userAreas)
{
    const int defaultWidth = defaultSize.x;
    const int defaultHeight = defaultSize.y;

    // The window at its defaults holds its frame; saved content gets its frame around it, so that a restart
    // neither moves nor shrinks the window. Never smaller than the default.
    int x = fallbackPosition;
    int y = fallbackPosition;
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
    if (x + width > displays.getWidth())
    {
        width = defaultWidth;
        x = fallbackPosition;
    }
    if (y + height > displays.getHeight())
    {
        height = defaultHeight;
        y = fallbackPosition;
    }

    const juce::Rectangle<int> window(x, y, width, height);
    const bool onSomeDisplay = std::any_of(userAreas.begin(), userAreas.end(), [&window](const auto& area) {
        return !area.isEmpty() && area.intersects(window);
    });
    return onSomeDisplay ? window : window.withPosition(fallbackPosition, fallbackPosition);
}
} // namespace VX::Lifecycle
