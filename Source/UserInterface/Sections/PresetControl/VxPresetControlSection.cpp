#include "UserInterface/Sections/PresetControl/VxPresetControlSection.h"

#include "Infrastructure/Messaging/VxMessageHandler.h"

namespace VX::UI
{
VxPresetControlSection::VxPresetControlSection()
{
    setName("VxPresetControlSection");
    VxMessageHandler::registerMessageCallback(this, &VxPresetControlSection::handleMessagePresetsChanged);
}

void VxPresetControlSection::handleMessagePresetsChanged(const VxMessagePresetsChanged& /*message*/)
{
    ++m_presets_changed_count;
}
} // namespace VX::UI
