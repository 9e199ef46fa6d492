#pragma once

#include "UserInterface/Controls/VxControlGroup.h"
#include "UserInterface/Controls/VxSwitchControl.h"

namespace VX::UI
{
// A control group with a switch at the right end of its title row. The group does not react to the switch;
// its owner listens to the switch control.
class VxSwitchableControlGroup : public VxControlGroup
{
public:
    explicit VxSwitchableControlGroup(Data::VxProjectDataBool& item);

    VxSwitchControl& getSwitchControl() { return m_switch_control; }

    void resized() override;

private:
    VxSwitchControl m_switch_control;
};
} // namespace VX::UI
