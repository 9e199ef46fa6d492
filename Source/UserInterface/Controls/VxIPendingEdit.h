#pragma once

namespace VX::UI
{
// A control that holds typed text back until it loses the keyboard focus. JUCE tells a text editor of that loss
// by a posted message, which a click whose press and release arrive together (a tap on a touchpad, a remote
// desktop) lets the clicked button's action overtake.
class VxIPendingEdit
{
public:
    virtual ~VxIPendingEdit() = default;

    // Takes what was typed and not yet taken; does nothing when nothing is pending.
    virtual void commitPendingEdit() = 0;
};
} // namespace VX::UI
