#pragma once

#include "UserInterface/VxUIComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace VX::UI
{
// Tabs at the top with a thin line under the tab bar.
class VxTabbedComponent : public juce::TabbedComponent, public VxUIComponent
{
public:
    VxTabbedComponent();

    void paint(juce::Graphics& g) override;
};
} // namespace VX::UI
