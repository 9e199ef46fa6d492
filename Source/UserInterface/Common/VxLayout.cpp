/*
 * Works out a target rectangle from an anchor rectangle and a set of option bits. The component
 * overloads choose which anchor rectangle to use, pass the target's current bounds to the
 * rectangle overload and set the result back once. That overload runs the steps in a fixed order:
 * size, attach, centre, then align, each changing the same x, y, w and h. Later steps therefore
 * build on earlier ones, and whatever no option touches keeps the target's old value.
 */
#include "UserInterface/Common/VxLayout.h"

#include "Utilities/VxAssertUtils.h"

namespace VX::UI
{
namespace
{
int truncatedLayoutValue(float value)
{
    // The cast drops the fraction, so 7.9 gives 7 and -7.9 gives -7: negative coordinates move
    // right or down, positive ones left or up.
    return static_cast<int>(value);
}

bool hasLayoutOption(int options, int option)
{
    return (options & option) != 0;
}

void applyLayoutSize(const juce::Rectangle<int>& anchor, int options, int& w, int& h)
{
    if (hasLayoutOption(options, EqualWidth) || hasLayoutOption(options, EqualSize))
        w = anchor.getWidth();
    if (hasLayoutOption(options, EqualHeight) || hasLayoutOption(options, EqualSize))
        h = anchor.getHeight();
}

// Applies at most one attachment, tried in the order left, right, above, below. A positive offset
// widens the gap to the anchor.
void applyLayoutAttach(const juce::Rectangle<int>& a, int options, float dx, float dy, int& x, int& y, int& w, int& h)
{
    const bool stretch = hasLayoutOption(options, Stretch);
    if (hasLayoutOption(options, AttachLeft))
    {
        // With the anchor's left at 100, dx 5 and the target at x 10, stretching gives w 85;
        // moving a target 30 wide gives x 65. Its right edge is at 95 both ways.
        if (stretch)
            w = truncatedLayoutValue(static_cast<float>(a.getX() - x) - dx);
        else
            x = truncatedLayoutValue(static_cast<float>(a.getX() - w) - dx);
    }
    else if (hasLayoutOption(options, AttachRight))
    {
        const int newX = truncatedLayoutValue(static_cast<float>(a.getRight()) + dx);
        // Must run before x is replaced, since the old x + w is the right edge to keep: x 20, w
        // 100 and newX 54 give w 66, still ending at 120.
        if (stretch)
            w = x + w - newX;
        x = newX;
    }
    else if (hasLayoutOption(options, AttachAbove))
    {
        if (stretch)
            h = truncatedLayoutValue(static_cast<float>(a.getY() - y) - dy);
        else
            y = truncatedLayoutValue(static_cast<float>(a.getY() - h) - dy);
    }
    else if (hasLayoutOption(options, AttachBelow))
    {
        const int newY = truncatedLayoutValue(static_cast<float>(a.getBottom()) + dy);
        if (stretch)
            h = y + h - newY;
        y = newY;
    }
}

void applyLayoutCentring(const juce::Rectangle<int>& a, int options, float dx, float dy, int& x, int& y, int w, int h)
{
    // The halving is done in integers before the offset is added: 31 in an anchor 100 wide at 0
    // starts at 34. A target larger than the anchor overhangs it on both sides.
    if (hasLayoutOption(options, CenterHorizontally))
        x = truncatedLayoutValue(static_cast<float>((a.getWidth() - w) / 2 + a.getX()) + dx);
    if (hasLayoutOption(options, CenterVertically))
        y = truncatedLayoutValue(static_cast<float>((a.getHeight() - h) / 2 + a.getY()) + dy);
}

void applyLayoutAlignment(const juce::Rectangle<int>& a, int options, float dx, float dy, int& x, int& y, int& w,
                          int& h)
{
    const bool left = hasLayoutOption(options, AlignLeftEdge);
    const bool right = hasLayoutOption(options, AlignRightEdge);
    const bool top = hasLayoutOption(options, AlignTopEdge);
    const bool bottom = hasLayoutOption(options, AlignBottomEdge);
    // Both edges together fix the width, inset by dx on each side: an anchor 200 wide at 0 with dx
    // 10 gives w 180 and x 10. The single-edge steps below then arrive at the same x.
    if (left && right)
    {
        w = truncatedLayoutValue(static_cast<float>(a.getWidth()) - 2.0f * dx);
        x = truncatedLayoutValue(static_cast<float>(a.getX()) + dx);
    }
    if (left)
        x = truncatedLayoutValue(static_cast<float>(a.getX()) + dx);
    if (right)
        x = truncatedLayoutValue(static_cast<float>(a.getRight() - w) - dx);
    if (top && bottom)
    {
        h = truncatedLayoutValue(static_cast<float>(a.getHeight()) - 2.0f * dy);
        y = truncatedLayoutValue(static_cast<float>(a.getY()) + dy);
    }
    if (top)
        y = truncatedLayoutValue(static_cast<float>(a.getY()) + dy);
    if (bottom)
        y = truncatedLayoutValue(static_cast<float>(a.getBottom() - h) - dy);
}

// The Stretch counterpart of applyLayoutAlignment: an aligned edge moves alone, so the size
// absorbs the change.
void applyLayoutEdgeAlignment(const juce::Rectangle<int>& a, int options, float dx, float dy, int& x, int& y, int& w,
                              int& h)
{
    if (hasLayoutOption(options, AlignLeftEdge))
    {
        // Needs the old x, so it comes before the move: x 50, w 40, anchor left 10 and dx 5 give w
        // 75 and x 15, with the right edge still at 90.
        w = truncatedLayoutValue(static_cast<float>(w + x - a.getX()) - dx);
        x = truncatedLayoutValue(static_cast<float>(a.getX()) + dx);
    }
    // Uses the x just set by a left alignment, so both options together span the anchor less dx on
    // each side.
    if (hasLayoutOption(options, AlignRightEdge))
        w = truncatedLayoutValue(static_cast<float>(a.getRight() - x) - dx);
    if (hasLayoutOption(options, AlignTopEdge))
    {
        h = truncatedLayoutValue(static_cast<float>(h + y - a.getY()) - dy);
        y = truncatedLayoutValue(static_cast<float>(a.getY()) + dy);
    }
    if (hasLayoutOption(options, AlignBottomEdge))
        h = truncatedLayoutValue(static_cast<float>(a.getBottom() - y) - dy);
}
} // namespace

// Passing a pointer or a reference to the same anchor selects different coordinates, so changing
// one call form to the other can move the target. A null anchor leaves the target as it is.
void VxLayout::relative(const juce::Component* anchor, juce::Component& target, int options, float xOffset,
                        float yOffset)
{
    VX_PRECONDITION(&target != anchor);
    if (anchor == nullptr)
        return;
    auto bounds = target.getBounds();
    relative(anchor->getLocalBounds(), bounds, options, xOffset, yOffset);
    target.setBounds(bounds);
}

void VxLayout::relative(const juce::Component& anchor, juce::Component& target, int options, float xOffset,
                        float yOffset)
{
    VX_PRECONDITION(&target != &anchor);
    auto bounds = target.getBounds();
    relative(anchor.getBounds(), bounds, options, xOffset, yOffset);
    target.setBounds(bounds);
}

void VxLayout::relative(const juce::Rectangle<int>& anchor, juce::Rectangle<int>& target, int options, float xOffset,
                        float yOffset)
{
    int x = target.getX();
    int y = target.getY();
    int w = target.getWidth();
    int h = target.getHeight();
    validateLayoutOptions(options);
    // Sizes come first because the later steps derive positions from w and h.
    applyLayoutSize(anchor, options, w, h);
    applyLayoutAttach(anchor, options, xOffset, yOffset, x, y, w, h);
    applyLayoutCentring(anchor, options, xOffset, yOffset, x, y, w, h);
    if (hasLayoutOption(options, Stretch))
        applyLayoutEdgeAlignment(anchor, options, xOffset, yOffset, x, y, w, h);
    else
        applyLayoutAlignment(anchor, options, xOffset, yOffset, x, y, w, h);
    // A negative size is kept: sizes are not clamped here.
    target = juce::Rectangle<int>(x, y, w, h);
}

void VxLayout::validateLayoutOptions(int options)
{
    VX_ASSERT((((options & AttachLeft) == 0) || ((options & AttachRight) == 0)) && (((options & AttachAbove) == 0) || ((options & AttachBelow) == 0)));
    VX_ASSERT(((options & EqualSize) == 0) || (((options & EqualHeight) == 0) && ((options & EqualWidth) == 0)));
    // Aligning both edges already determines the width, which would override EqualWidth.
    VX_ASSERT(((options & AlignLeftEdge) == 0) || ((options & AlignRightEdge) == 0) || ((options & EqualWidth) == 0));
    VX_ASSERT(((options & AlignTopEdge) == 0) || ((options & AlignBottomEdge) == 0) || ((options & EqualHeight) == 0));
    // Attaching and aligning or centring on one axis would both set the same coordinate; mixing
    // axes, such as AttachRight with AlignTopEdge, passes.
    VX_ASSERT((((options & AttachLeft) == 0) && ((options & AttachRight) == 0)) || (((options & AlignLeftEdge) == 0) && ((options & AlignRightEdge) == 0) && ((options & CenterHorizontally) == 0)));
    VX_ASSERT((((options & AttachAbove) == 0) && ((options & AttachBelow) == 0)) || (((options & AlignTopEdge) == 0) && ((options & AlignBottomEdge) == 0) && ((options & CenterVertically) == 0)));
}
} // namespace VX::UI
