#pragma once

#include "UserInterface/VxUIComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace VX::UI
{
// The transport buttons with the time label, which shows the playhead and takes a time to skip to.
class VxTransportControlSection : public juce::Component, public VxUIComponent
{
public:
    VxTransportControlSection();

    juce::Label& getTimeLabel() { return m_time_label; }

private:
    juce::Label m_time_label;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(VxTransportControlSection)
};
} // namespace VX::UI
