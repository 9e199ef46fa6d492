#pragma once

#include "UserInterface/VxUIComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace VX::UI
{
// The waveform of the current side with the playhead.
class VxWaveformSection : public juce::Component, public VxUIComponent
{
public:
    VxWaveformSection();

    // Moves the playhead to the current playback position.
    void updatePlayheadPosition();

    // Whether the analog preview is shown instead of the digital master.
    void setAnalogPreview(bool analogPreview) { m_analog_preview = analogPreview; }
    bool isAnalogPreview() const { return m_analog_preview; }

private:
    bool m_analog_preview = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(VxWaveformSection)
};
} // namespace VX::UI
