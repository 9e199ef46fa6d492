#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace VX::UI
{
// Option bits of a placement. Stretch turns every attach and align option into a move of the one edge it
// names: the opposite edge stays and the size changes.
enum VxLayoutOptions : int
{
    AttachLeft = 0x0001,
    AttachRight = 0x0002,
    AttachAbove = 0x0004,
    AttachBelow = 0x0008,
    CenterHorizontally = 0x0010,
    CenterVertically = 0x0020,
    EqualHeight = 0x0040,
    EqualWidth = 0x0080,
    EqualSize = 0x0100,
    AlignLeftEdge = 0x0200,
    AlignRightEdge = 0x0400,
    AlignTopEdge = 0x0800,
    AlignBottomEdge = 0x1000,
    Stretch = 0x2000
};

// Sizes and places a component relative to its parent or to a sibling. Offsets are floats; every
// resulting coordinate is truncated toward zero. Message thread only.
class VxLayout
{
public:
    VxLayout() = delete;

    // Relative to the anchor's own area (0, 0, width, height): for a child placed inside its parent.
    static void relative(const juce::Component* anchor, juce::Component& target, int options, float xOffset,
                         float yOffset);
    // Relative to the anchor's bounds within its parent: for a sibling placed next to a sibling.
    static void relative(const juce::Component& anchor, juce::Component& target, int options, float xOffset,
                         float yOffset);
    static void relative(const juce::Rectangle<int>& anchor, juce::Rectangle<int>& target, int options,
                         float xOffset, float yOffset);

    // Reports each contradictory combination as a failed assertion; the placement still runs.
    static void validateLayoutOptions(int options);
};
} // namespace VX::UI
