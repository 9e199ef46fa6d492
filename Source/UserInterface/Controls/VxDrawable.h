#pragma once

#include "UserInterface/VxUIComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace VX::UI
{
// Shows one drawable of the style, filling its bounds.
class VxDrawable : public juce::Component, public VxUIComponent
{
public:
    explicit VxDrawable(Style::VxDrawableId drawableId);
    ~VxDrawable() override;

    void paint(juce::Graphics& g) override;

private:
    Style::VxDrawableId m_drawable_id;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(VxDrawable)
};
} // namespace VX::UI
