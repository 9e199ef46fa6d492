#include "UserInterface/Sections/TransportControl/VxTransportControlSection.h"

namespace VX::UI
{
VxTransportControlSection::VxTransportControlSection()
{
    setName("VxTransportControlSection");
    m_time_label.setEditable(false, true, false);
    addAndMakeVisible(m_time_label);
}
} // namespace VX::UI
