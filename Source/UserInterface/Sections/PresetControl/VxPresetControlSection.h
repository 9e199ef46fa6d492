#pragma once

#include "Infrastructure/Messaging/VxMessageListener.h"
#include "Infrastructure/Messaging/VxMessageTypes.h"
#include "UserInterface/VxUIComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace VX::UI
{
// The preset chooser above the track list; follows every change of the preset list.
class VxPresetControlSection : public juce::Component,
                               public VxUIComponent,
                               public VxMessageListener<VxPresetControlSection>
{
public:
    VxPresetControlSection();

    int getPresetsChangedCount() const { return m_presets_changed_count; }

private:
    void handleMessagePresetsChanged(const VxMessagePresetsChanged& message);

    int m_presets_changed_count = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(VxPresetControlSection)
};
} // namespace VX::UI
