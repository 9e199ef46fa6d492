#include "Components/ProjectData/ProjectSettings/VxLatheSettings.h"

#include "Components/ProjectData/ProjectSettings/VxSettingsHash.h"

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
    m_input_sensitivity.setRangeAndInitialValue(decibel_t(-36.0), decibel_t(12.0), decibel_t(0.0));
    m_velocity_calibration.setPool(
        {VxVelocityCalibration::DIN, VxVelocityCalibration::NAB, VxVelocityCalibration::Custom},
        VxVelocityCalibration::DIN);
    m_peak_velocity.setRangeAndInitialValue(centimeters_per_second_t(5.0), centimeters_per_second_t(20.0),
                                            centimeters_per_second_t(8.0));
}

void VxLatheSettings::assign(const VxLatheSettings& other)
{
    *this = other;
}

std::size_t VxLatheSettings::getHash() const
{
    return SettingsHash::hashOfItems(m_lathe_model, m_pitch_computer, m_input_sensitivity, m_velocity_calibration,
                                     m_peak_velocity);
}
} // namespace VX::Data
