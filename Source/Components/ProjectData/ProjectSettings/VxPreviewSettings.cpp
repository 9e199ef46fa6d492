/*
 * Offers the choice of stylus and cartridge for the preview and copies it between settings
 * objects. Unlike the lathe, pitch control and record groups, it does not register with the
 * dispatcher, as neither item depends on another. assign() copies item by item, because the
 * class's own copy assignment is deleted, and then posts its message if the origin is known.
 */
#include "Components/ProjectData/ProjectSettings/VxPreviewSettings.h"

#include "Components/ProjectData/ProjectSettings/VxSettingsHash.h"
#include "Components/ProjectData/Typewrapper/VxProjectDataChangePropagationInhibitor.h"
#include "Infrastructure/Messaging/VxMessageHandler.h"
#include "Infrastructure/Messaging/VxMessageTypes.h"

namespace VX::Data
{
VxPreviewSettings::VxPreviewSettings()
{
    // Moving iron is not offered.
    m_preview_stylus.setPool({VxPreviewStylus::Spherical, VxPreviewStylus::Elliptical, VxPreviewStylus::SuperFine},
                             VxPreviewStylus::Elliptical);
    m_preview_cartridge.setPool(
        {VxPreviewCartridge::MovingMagnet, VxPreviewCartridge::MovingCoil, VxPreviewCartridge::StrainGauge},
        VxPreviewCartridge::MovingMagnet);
}

void VxPreviewSettings::assign(const VxPreviewSettings& other, SettingsChangeOrigin origin)
{
    // Has to exist before the first copy; it lives to the end of the method and so covers the
    // posting too.
    VxProjectDataChangePropagationInhibitor inhibitor;
    // Pool items take the other's flags, value, pool and id and keep their own default.
    m_preview_stylus = other.m_preview_stylus;
    m_preview_cartridge = other.m_preview_cartridge;
    // The origin only decides whether to post: the message is created without it, unlike the one
    // for the layout settings.
    if (origin != SettingsChangeOrigin::Unknown)
        VxMessageHandler::postMessageAsync(VxMessageHandler::createMessage<VxMessagePreviewSettingsChanged>());
}

std::size_t VxPreviewSettings::getHash() const
{
    return SettingsHash::hashOfItems(m_preview_stylus, m_preview_cartridge);
}
} // namespace VX::Data
