#include "Components/Lifecycle/VxWindowPlacement.h"

#include <algorithm>

namespace VX::Lifecycle
{
juce::Rectangle<int> VxWindowPlacement::place(const SavedGeometry& saved, juce::Point<int> defaultContentSize,
                                              const juce::BorderSize<int>& frame,
                                              const std::vector<juce::Rectangle<int>>& userAreas)
{
    const int defaultWidth = defaultContentSize.x + frame.getLeftAndRight();
    const int defaultHeight = defaultContentSize.y + frame.getTopAndBottom();

    auto content = saved;
    if (saved.isNeverSaved())
        content = {fallbackPosition, fallbackPosition, defaultContentSize.x, defaultContentSize.y};

    // Never smaller than the default.
    int width = std::max(defaultWidth, content.width + frame.getLeftAndRight());
    int height = std::max(defaultHeight, content.height + frame.getTopAndBottom());
    int x = content.x - frame.getLeft();
    int y = content.y - frame.getTop();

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
