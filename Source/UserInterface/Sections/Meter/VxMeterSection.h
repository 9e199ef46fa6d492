#pragma once

#include "UserInterface/VxUIComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace VX::UI
{
// The level meters of the two channels, each with a hold flag for its peak.
class VxMeterSection : public juce::Component, public VxUIComponent
{
public:
    VxMeterSection();

    void clearHoldFlags();
    bool isLeftHoldSet() const { return m_hold_left; }
    bool isRightHoldSet() const { return m_hold_right; }

private:
    bool m_hold_left = false;
    bool m_hold_right = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(VxMeterSection)
};
} // namespace VX::UI
