/*
 * Bundles the four groups of the simulated cut and passes copying and hashing on to them. Since
 * copy assignment is deleted, assign() is the way to overwrite an existing object; it lets each
 * group copy itself inside one outer change context and then posts the message. The revolution
 * time is worked out from the record group on each call and not stored.
 */
#include "Components/ProjectData/ProjectSettings/VxLayoutSettings.h"

#include "Components/ProjectData/ProjectSettings/VxSettingsHash.h"
#include "Components/ProjectData/Typewrapper/VxProjectDataGroupChangeContext.h"
#include "Infrastructure/Messaging/VxMessageHandler.h"
#include "Infrastructure/Messaging/VxMessageTypes.h"

namespace VX::Data
{
VxLayoutSettings::VxLayoutSettings() = default;

void VxLayoutSettings::assign(const VxLayoutSettings& other, SettingsChangeOrigin origin)
{
    // Encloses the contexts that the groups open in their own assign(), and stays open until the
    // message has been posted.
    VxProjectDataGroupChangeContext context(ItemGroupId::LayoutSettings);
    m_lathe.assign(other.m_lathe);
    m_pitch_control.assign(other.m_pitch_control);
    m_record.assign(other.m_record);
    m_groove.assign(other.m_groove);
    if (origin != SettingsChangeOrigin::Unknown)
        VxMessageHandler::postMessageAsync(VxMessageHandler::createMessage<VxMessageLayoutSettingsChanged>(origin));
}

std::size_t VxLayoutSettings::getHash() const
{
    return SettingsHash::hashOfItems(m_lathe, m_pitch_control, m_record, m_groove);
}

Util::Units::second_t VxLayoutSettings::getRevolutionDuration() const
{
    // One turn lasts 60 s divided by the speed: 60 / 33.333 = 1.8 and 60 / 45 = 1.333. Any value
    // other than ThirtyThree is treated as 45 rpm, so a further speed needs its own branch.
    if (m_record.m_playback_speed.get() == VxPlaybackSpeed::ThirtyThree)
        return Util::Units::second_t(1.8);
    return Util::Units::second_t(4.0 / 3.0);
}
} // namespace VX::Data
