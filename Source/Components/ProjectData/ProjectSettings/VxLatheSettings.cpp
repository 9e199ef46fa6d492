/*
 * Holds the lathe group's ranges and pools and keeps dependent items in step with the item they
 * follow. The constructor fills the items and then registers with the dispatcher, so a change
 * reaches projectDataItemChanged() on a complete object. That handler filters by domain, notes
 * which items changed and hands over to the follow methods, which write the dependent item back
 * into the same object. Those writes carry the origin Setter, which marks them as made by code.
 * Whole-group copies go through assign() instead and derive nothing.
 */
#include "Components/ProjectData/ProjectSettings/VxLatheSettings.h"

#include "Components/ProjectData/ProjectSettings/VxDisplayUnitsReader.h"
#include "Components/ProjectData/ProjectSettings/VxSettingsHash.h"
#include "Components/ProjectData/Typewrapper/VxNotificationAction.h"
#include "Components/ProjectData/Typewrapper/VxProjectDataGroupChangeContext.h"
#include "Utilities/VxAssertUtils.h"

namespace VX::Data
{
VxLatheSettings::VxLatheSettings()
{
    using Util::Units::centimeters_per_second_t;
    using Util::Units::decibel_t;

    // Kestrane and the experimental pitch computers are not offered.
    m_lathe_model.setPool({VxLatheModel::VMS80, VxLatheModel::VMS70, VxLatheModel::ComingSoon}, VxLatheModel::VMS80);
    m_pitch_computer.setPool({VxPitchComputer::VMS80, VxPitchComputer::Pitch18, VxPitchComputer::ComingSoon},
                             VxPitchComputer::VMS80);
    // The range is lopsided around the 0 dB start: 36 dB down, but only 12 dB up.
    m_input_sensitivity.setRangeAndInitialValue(decibel_t(-36.0), decibel_t(12.0), decibel_t(0.0));
    m_velocity_calibration.setPool(
        {VxVelocityCalibration::DIN, VxVelocityCalibration::NAB, VxVelocityCalibration::Custom},
        VxVelocityCalibration::DIN);
    // The start of 8 cm/s equals what followVelocityCalibration() writes for DIN, the default
    // calibration above. Change one and the other must follow, or a fresh object disagrees with
    // its own calibration.
    m_peak_velocity.setRangeAndInitialValue(centimeters_per_second_t(5.0), centimeters_per_second_t(20.0),
                                            centimeters_per_second_t(8.0));
    // Comes last, so that no notification meets items without pool or range.
    registerWithDispatcher();
}

VxLatheSettings::~VxLatheSettings()
{
    // Has to happen here, while the items still exist: the base class destructor runs only after
    // they are destroyed.
    unregisterFromDispatcher();
}

void VxLatheSettings::assign(const VxLatheSettings& other)
{
    // Must be opened before the copy, since its scope is what ties the item changes together.
    VxProjectDataGroupChangeContext context(ItemGroupId::ProjectLatheSettings);
    *this = other;
}

std::size_t VxLatheSettings::getHash() const
{
    return SettingsHash::hashOfItems(m_lathe_model, m_pitch_computer, m_input_sensitivity, m_velocity_calibration,
                                     m_peak_velocity);
}

void VxLatheSettings::projectDataItemChanged(std::shared_ptr<VxNotificationData> data)
{
    // Only edits made in the layout settings dialog are followed; loaded and preset values stay as stored.
    if (data->getDomain() != NotificationDomain::LayoutSettingsDialog)
        return;

    const bool latheModelChanged = data->containsItem(ItemId::LatheModel);
    const bool pitchComputerChanged = data->containsItem(ItemId::PitchComputer);
    const bool calibrationChanged = data->containsItem(ItemId::VelocityCalibration);
    if (latheModelChanged)
        followLatheModel();
    else if (pitchComputerChanged && m_pitch_computer.get() == VxPitchComputer::ComingSoon)
        undoComingSoonPitchComputer();
    // Tested on its own and not as a further else, because one notification can carry both a model
    // and a calibration change.
    if (calibrationChanged)
        followVelocityCalibration();
    // Fires only if none of the three items is contained and the sender set the check flag; extra
    // items next to a known one pass silently.
    if (!latheModelChanged && !pitchComputerChanged && !calibrationChanged && data->getCheckFlag())
        VX_ASSERT(!"projectDataItemChanged() called for not registered id.");
}

std::optional<VxPitchComputer> VxLatheSettings::pitchComputerOf(VxLatheModel latheModel)
{
    // Has no default branch, so a compiler can warn when a new model is added without a case.
    // Kestrane is mapped although the constructor's pool leaves it out.
    switch (latheModel)
    {
        case VxLatheModel::VMS80: return VxPitchComputer::VMS80;
        case VxLatheModel::VMS70: return VxPitchComputer::Pitch18;
        case VxLatheModel::Kestrane: return VxPitchComputer::Kestrane;
        case VxLatheModel::ComingSoon: break;
    }
    return std::nullopt;
}

void VxLatheSettings::followLatheModel()
{
    using Ostrel::Typewrapper::ChangeOrigin::Setter;
    using Ostrel::Typewrapper::NotificationOptions::None;
    using Ostrel::Typewrapper::NotificationOptions::SendNotification;
    if (const auto own = pitchComputerOf(m_lathe_model.get()))
        m_pitch_computer.set(*own, None, Setter);
    else
        // A placeholder of the selection list: choosing it is undone.
        m_lathe_model.set(VxLatheModel::VMS80, SendNotification, Setter);
}

void VxLatheSettings::undoComingSoonPitchComputer()
{
    using Ostrel::Typewrapper::ChangeOrigin::Setter;
    using Ostrel::Typewrapper::NotificationOptions::SendNotification;
    if (const auto own = pitchComputerOf(m_lathe_model.get()))
        m_pitch_computer.set(*own, SendNotification, Setter);
}

void VxLatheSettings::followVelocityCalibration()
{
    using Ostrel::Typewrapper::ChangeOrigin::Setter;
    using Ostrel::Typewrapper::NotificationOptions::SendNotification;
    using Util::Units::centimeters_per_second_t;
    // Custom leaves the stored velocity alone, so going from NAB to Custom starts at 5 cm/s.
    // PeakVelocity is not among the profile's items, so these writes are not subscribed to here.
    switch (m_velocity_calibration.get())
    {
        case VxVelocityCalibration::DIN:
            m_peak_velocity.set(centimeters_per_second_t(8.0), SendNotification, Setter);
            break;
        case VxVelocityCalibration::NAB:
            // Exactly the lower end of the range set in the constructor; raising that minimum
            // would put this value outside it.
            m_peak_velocity.set(centimeters_per_second_t(5.0), SendNotification, Setter);
            break;
        case VxVelocityCalibration::Custom:
            break;
    }
}

VxNotificationProfile VxLatheSettings::getNotificationProfile()
{
    VxNotificationProfile profile;
    profile.createEntry()->m_item_ids = {ItemId::LatheModel, ItemId::VelocityCalibration};
    return profile;
}
} // namespace VX::Data
