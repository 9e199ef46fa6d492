#include "UserInterface/Sections/Record/VxRecordSection.h"

namespace VX::UI
{
VxRecordSection::VxRecordSection(RenderComponent& renderComponent) : m_render_component(renderComponent)
{
    setName("VxRecordSection");
    addAndMakeVisible(m_side_info_label);
}

void VxRecordSection::update()
{
    m_render_component.repaint();
}
} // namespace VX::UI
