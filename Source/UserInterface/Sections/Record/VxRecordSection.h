#pragma once

#include "UserInterface/Sections/Record/RenderComponent.h"
#include "UserInterface/Sections/Record/VxSideInfoLabel.h"
#include "UserInterface/VxUIComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace VX::UI
{
// The picture of the cut side, drawn by the render component it is given, with the side-info label.
class VxRecordSection : public juce::Component, public VxUIComponent
{
public:
    explicit VxRecordSection(RenderComponent& renderComponent);

    // Redraws the cut side from the project data.
    void update();

    RenderComponent& getRenderComponent() { return m_render_component; }
    VxSideInfoLabel& getSideInfoLabel() { return m_side_info_label; }

private:
    RenderComponent& m_render_component;
    VxSideInfoLabel m_side_info_label;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(VxRecordSection)
};
} // namespace VX::UI
