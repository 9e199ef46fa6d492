#pragma once

#include "Components/ProjectData/Typewrapper/VxDataClassMarker.h"
#include "Components/ProjectData/Typewrapper/VxProjectDataChangeNotificationClient.h"
#include "Components/ProjectData/Typewrapper/VxProjectDataTypes.h"
#include "Components/ProjectData/VxProjectSettingsEnums.h"
#include "Infrastructure/Messaging/Payloads/SettingsChangeOrigin.h"

#include <cstddef>
#include <memory>

namespace VX::Data
{
// How the issue list is sorted and filtered, and the warning thresholds of the groove analysis. The three
// length thresholds follow the display units.
class VxAnalysisSettings : public VxProjectDataChangeNotificationClient<VxAnalysisSettings>
{
public:
    VxAnalysisSettings();
    // A copy is not registered: it hears of no change.
    VxAnalysisSettings(const VxAnalysisSettings& other) = default;
    VxAnalysisSettings& operator=(const VxAnalysisSettings& other) = default;
    ~VxAnalysisSettings() override;

    // Takes the other's items; any origin but Unknown announces the change with AnalysisSettingsChanged.
    void assign(const VxAnalysisSettings& other, SettingsChangeOrigin origin);
    std::size_t getHash() const;

    void projectDataItemChanged(std::shared_ptr<VxNotificationData> data) override;
    VxNotificationProfile getNotificationProfile() override;
    void applyDisplayUnits(bool metric);
    // Ranges and defaults of the unit system; the values stay.
    void adoptDisplayUnitLimits(bool metric);

private:
    VX_DATA_CLASS_BEGIN(ItemGroupId::ProjectAnalysisSettings);

public:
    VxProjectDataEnum<VxIssueSorting> m_issue_sorting{ItemId::IssueSorting};
    VxProjectDataEnum<VxIssueFilter> m_issue_level_filter{ItemId::IssueLevelFilter};
    VxProjectDataMillimeterRange m_groove_width_warning_threshold{ItemId::GrooveWidthWarningThreshold};
    VxProjectDataMillimeterRange m_groove_depth_warning_threshold{ItemId::GrooveDepthWarningThreshold};
    VxProjectDataMillimeterRange m_land_width_warning_threshold{ItemId::LandWidthWarningThreshold};
    VxProjectDataVelocityRange m_stylus_velocity_warning_threshold{ItemId::StylusVelocityWarningThreshold};

private:
    VX_DATA_CLASS_END(ItemGroupId::ProjectAnalysisSettings);
};
} // namespace VX::Data
