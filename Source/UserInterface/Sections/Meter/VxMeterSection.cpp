#include "UserInterface/Sections/Meter/VxMeterSection.h"

namespace VX::UI
{
VxMeterSection::VxMeterSection()
{
    setName("VxMeterSection");
}

void VxMeterSection::clearHoldFlags()
{
    m_hold_left = false;
    m_hold_right = false;
}
} // namespace VX::UI
