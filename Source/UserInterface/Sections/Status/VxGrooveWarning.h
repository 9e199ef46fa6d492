#pragma once

#include "UserInterface/Controls/VxDrawable.h"
#include "UserInterface/VxUIComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace VX::UI
{
// Overlay telling that the groove shown is out of date: the warning icon (40 x 40, top centre) above an
// amber text. Created hidden; its owner sizes, shows and hides it.
class VxGrooveWarning : public juce::Component, public VxUIComponent
{
public:
    VxGrooveWarning();

    void resized() override;

    const juce::Label& getLabel() const { return m_label; }
    const VxDrawable& getIcon() const { return m_icon; }

private:
    juce::Label m_label;
    VxDrawable m_icon{Style::VxDrawableId::Warning};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(VxGrooveWarning)
};
} // namespace VX::UI
