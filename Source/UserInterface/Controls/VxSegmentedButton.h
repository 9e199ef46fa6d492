#pragma once

#include "UserInterface/VxUIComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace VX::UI
{
// One segment of a segmented control; its position decides which of its ends is rounded.
class VxSegmentedButton : public juce::Button, public VxUIComponent
{
public:
    enum Position
    {
        First = 0,
        Middle = 1,
        Last = 2
    };

    VxSegmentedButton(const juce::String& text, int position);

protected:
    void paintButton(juce::Graphics& g, bool over, bool down) override;

private:
    int m_position;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(VxSegmentedButton)
};
} // namespace VX::UI
