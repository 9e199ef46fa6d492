#pragma once

#include "Components/ProjectData/Typewrapper/VxDataClassMarker.h"
#include "Components/ProjectData/Typewrapper/VxProjectDataChangeNotificationClient.h"
#include "Components/ProjectData/Typewrapper/VxProjectDataTypes.h"

#include <cstddef>
#include <memory>

namespace VX::Data
{
// The groove geometry: widths, safety groove, and the pitches and second-width options of lead-in, markers
// and lead-out. Widths and pitches follow the display units; imperial pitches are whole lines per inch.
class VxGrooveSettings : public VxProjectDataChangeNotificationClient<VxGrooveSettings>
{
public:
    VxGrooveSettings();
    // A copy is not registered: it hears of no change.
    VxGrooveSettings(const VxGrooveSettings& other) = default;
    VxGrooveSettings& operator=(const VxGrooveSettings& other) = default;
    ~VxGrooveSettings() override;

    // Copy assignment as one change of the group.
    void assign(const VxGrooveSettings& other);

    // The lead-in revolutions do not take part.
    std::size_t getHash() const;

    void projectDataItemChanged(std::shared_ptr<VxNotificationData> data) override;
    VxNotificationProfile getNotificationProfile() override;
    void applyDisplayUnits(bool metric);
    // Ranges and defaults of the unit system; the values stay.
    void adoptDisplayUnitLimits(bool metric);

private:
    VX_DATA_CLASS_BEGIN(ItemGroupId::ProjectGrooveSettings);

public:
    VxProjectDataMillimeterRange m_basic_width{ItemId::BasicWidth};
    VxProjectDataMillimeterRange m_second_width{ItemId::SecondWidth};
    VxProjectDataMillimeterRange m_minimum_width{ItemId::MinimumWidth};
    VxProjectDataBool m_safety_groove{ItemId::SafetyGroove, true};
    VxProjectDataMillimeterRange m_lead_in_pitch{ItemId::LeadInPitch};
    VxProjectDataBool m_lead_in_second_width{ItemId::LeadInSecondWidth, true};
    VxProjectDataRevolutionRange m_lead_in_revolutions{ItemId::LeadInRevolutions};
    VxProjectDataMillimeterRange m_marker_pitch{ItemId::MarkerPitch};
    VxProjectDataSecondPool m_marker_time{ItemId::MarkerTime};
    VxProjectDataBool m_marker_second_width{ItemId::MarkerSecondWidth, true};
    VxProjectDataMillimeterRange m_lead_out_pitch{ItemId::LeadOutPitch};
    VxProjectDataBool m_lead_out_second_width{ItemId::LeadOutSecondWidth, true};

private:
    VX_DATA_CLASS_END(ItemGroupId::ProjectGrooveSettings);
};
} // namespace VX::Data
