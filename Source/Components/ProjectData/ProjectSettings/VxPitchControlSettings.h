#pragma once

#include "Components/ProjectData/Typewrapper/VxDataClassMarker.h"
#include "Components/ProjectData/Typewrapper/VxProjectDataChangeNotificationClient.h"
#include "Components/ProjectData/Typewrapper/VxProjectDataTypes.h"
#include "Components/ProjectData/VxProjectSettingsEnums.h"

#include <cstddef>
#include <memory>

namespace VX::Data
{
// The automatic pitch and depth control of the emulated pitch computer. The minimum land follows the
// display units.
class VxPitchControlSettings : public VxProjectDataChangeNotificationClient<VxPitchControlSettings>
{
public:
    VxPitchControlSettings();
    // A copy is not registered: it hears of no change.
    VxPitchControlSettings(const VxPitchControlSettings& other) = default;
    VxPitchControlSettings& operator=(const VxPitchControlSettings& other) = default;
    ~VxPitchControlSettings() override;

    // Copy assignment as one change of the group.
    void assign(const VxPitchControlSettings& other);

    std::size_t getHash() const;

    void projectDataItemChanged(std::shared_ptr<VxNotificationData> data) override;
    VxNotificationProfile getNotificationProfile() override;
    void applyDisplayUnits(bool metric);
    // Ranges and defaults of the unit system; the values stay.
    void adoptDisplayUnitLimits(bool metric);

private:
    VX_DATA_CLASS_BEGIN(ItemGroupId::ProjectPitchControlSettings);

public:
    VxProjectDataBool m_automation_enabled{ItemId::AutomationEnabled, true};
    VxProjectDataMillimeterRange m_min_land{ItemId::MinLand};
    VxProjectDataMillimeterPool m_min_depth_reduction{ItemId::MinDepthReduction};
    VxProjectDataDecibelPool m_vertical_offset{ItemId::VerticalOffset};
    VxProjectDataDecibelPool m_lateral_offset{ItemId::LateralOffset};
    VxProjectDataBool m_auto_echo{ItemId::AutoEcho, true};
    VxProjectDataEnum<VxPitchControlAlgorithm> m_pitch_control_algorithm{ItemId::PitchControlAlgorithm};
    VxProjectDataEnum<VxPitchControlMode> m_pitch_control_mode{ItemId::PitchControlMode};

private:
    VX_DATA_CLASS_END(ItemGroupId::ProjectPitchControlSettings);
};
} // namespace VX::Data
