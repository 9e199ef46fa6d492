#pragma once

#include "Components/ProjectData/Typewrapper/VxDataClassMarker.h"
#include "Components/ProjectData/Typewrapper/VxProjectDataChangeNotificationClient.h"
#include "Components/ProjectData/Typewrapper/VxProjectDataTypes.h"
#include "Components/ProjectData/VxProjectSettingsEnums.h"

#include <cstddef>
#include <memory>
#include <optional>

namespace VX::Data
{
// The emulated lathe and pitch computer, the input sensitivity and the velocity calibration. Edits made in
// the virtual-lathe settings dialog keep the pitch computer in line with the lathe model and the peak
// velocity in line with the calibration.
class VxLatheSettings : public VxProjectDataChangeNotificationClient<VxLatheSettings>
{
public:
    VxLatheSettings();
    // A copy is not registered: it hears of no change.
    VxLatheSettings(const VxLatheSettings& other) = default;
    VxLatheSettings& operator=(const VxLatheSettings& other) = default;
    ~VxLatheSettings() override;

    // Copy assignment as one change of the group.
    void assign(const VxLatheSettings& other);

    std::size_t getHash() const;

    // The pitch computer that belongs to the lathe model; none for the placeholder of the selection list.
    static std::optional<VxPitchComputer> pitchComputerOf(VxLatheModel latheModel);

    void projectDataItemChanged(std::shared_ptr<VxNotificationData> data) override;
    VxNotificationProfile getNotificationProfile() override;

private:
    void followLatheModel();
    void undoComingSoonPitchComputer();
    void followVelocityCalibration();

    VX_DATA_CLASS_BEGIN(ItemGroupId::ProjectLatheSettings);

public:
    VxProjectDataEnum<VxLatheModel> m_lathe_model{ItemId::LatheModel};
    VxProjectDataEnum<VxPitchComputer> m_pitch_computer{ItemId::PitchComputer};
    VxProjectDataDecibelRange m_input_sensitivity{ItemId::InputSensitivity};
    VxProjectDataEnum<VxVelocityCalibration> m_velocity_calibration{ItemId::VelocityCalibration};
    VxProjectDataVelocityRange m_peak_velocity{ItemId::PeakVelocity};

private:
    VX_DATA_CLASS_END(ItemGroupId::ProjectLatheSettings);
};
} // namespace VX::Data
