#pragma once

#include "UserInterface/VxUIComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace VX::UI
{
// A slide switch: a track with a round thumb, right when on, left when off. A click toggles it.
class VxSwitchButton : public juce::Button, public VxUIComponent
{
public:
    VxSwitchButton();

protected:
    void paintButton(juce::Graphics& g, bool over, bool down) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(VxSwitchButton)
};
} // namespace VX::UI
