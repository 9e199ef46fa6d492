/*
 * Lays a switch control with an empty name over the full width of the group's top row, after the
 * base class has done its own layout.
 */
#include "UserInterface/Controls/VxSwitchableControlGroup.h"

namespace VX::UI
{
VxSwitchableControlGroup::VxSwitchableControlGroup(Data::VxProjectDataBool& item)
    : m_switch_control(item, false, 0)
{
    m_switch_control.setLabelText({});
    addAndMakeVisible(m_switch_control);
}

void VxSwitchableControlGroup::resized()
{
    VxControlGroup::resized();
    m_switch_control.setBounds(0, 0, getWidth(),
                               static_cast<int>(m_style->getDimension(Style::VxDimensionId::RowHeight)));
}
} // namespace VX::UI
