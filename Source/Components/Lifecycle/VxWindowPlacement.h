#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace VX::Lifecycle
{
// Where the main window goes at start: the saved geometry of its content when it fits the displays, else
// the defaults; a window that does not fit at the default position goes to the start of the usable area. The
// default size and position are the window's, whatever it shows beside its content (a menu bar above it, say).
// The saved values are the content's screen position and size; the frame is what the window adds around its
// content, so that a restart neither moves nor shrinks the window. The saved values come from a file the user
// may have edited: any int is placed, a saved size never exceeds the extent of the displays, and a saved
// position that would leave the window's top edge out of reach gives way to the default one.
class VxWindowPlacement
{
public:
    struct SavedGeometry
    {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;

        bool isNeverSaved() const { return x == 0 && y == 0 && width == 0 && height == 0; }
    };

    static constexpr int fallbackPosition = 150;
    // How much of the window's top edge must lie on a display for a saved position to stand.
    static constexpr int reachableEdgeWidth = 100;

    // The window's bounds. defaultSize is the window's default size; userAreas are the displays' user areas
    // (empty ones are skipped).
    static juce::Rectangle<int> place(const SavedGeometry& saved, juce::Point<int> defaultSize,
                                      const juce::BorderSize<int>& frame,
                                      const std::vector<juce::Rectangle<int>>& userAreas);

    // The position for a window of the size that has no position of its own: fallbackPosition on each axis
    // where the window fits the usable area there, else the area's start on that axis, so that a small
    // screen shows the window's top left corner. Without a usable area, fallbackPosition.
    static juce::Point<int> defaultPosition(const juce::Rectangle<int>& usableArea, juce::Point<int> windowSize);
};
} // namespace VX::Lifecycle
