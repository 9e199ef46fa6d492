#pragma once

#include "Components/ProjectData/Typewrapper/VxDataClassMarker.h"
#include "Components/ProjectData/Typewrapper/VxProjectDataChangeNotificationClient.h"
#include "Components/ProjectData/Typewrapper/VxProjectDataTypes.h"
#include "Components/ProjectData/VxProjectSettingsEnums.h"

#include <cstddef>
#include <memory>

namespace VX::Data
{
// Record size, playback speed and the four diameters that bound the cut side. Choosing a standard size in
// the layout settings dialog fills in its standard diameters in the figures of the current display units.
class VxRecordSettings : public VxProjectDataChangeNotificationClient<VxRecordSettings>
{
public:
    VxRecordSettings();
    // A copy is not registered: it hears of no change.
    VxRecordSettings(const VxRecordSettings& other) = default;
    VxRecordSettings& operator=(const VxRecordSettings& other) = default;
    ~VxRecordSettings() override;

    // Copy assignment as one change of the group.
    void assign(const VxRecordSettings& other);

    // The metric flag does not take part.
    std::size_t getHash() const;

    void projectDataItemChanged(std::shared_ptr<VxNotificationData> data) override;
    VxNotificationProfile getNotificationProfile() override;

    // Sets the ranges of the unit system, remembers it and re-applies the standard diameters.
    void applyDisplayUnits(bool metric);
    // Ranges and remembered unit system only: the diameters stay as they are.
    void adoptDisplayUnitLimits(bool metric);
    // The standard diameters of the current layout in the remembered unit system; Custom keeps them.
    void applyRecordLayoutDiameters();
    bool isMetric() const { return m_metric; }

private:
    void setDiameterRanges(bool metric);

    VX_DATA_CLASS_BEGIN(ItemGroupId::ProjectRecordSettings);

public:
    VxProjectDataEnum<VxRecordLayout> m_record_layout{ItemId::RecordLayout};
    VxProjectDataEnum<VxPlaybackSpeed> m_playback_speed{ItemId::PlaybackSpeed};
    VxProjectDataMillimeterRange m_lead_in_start_diameter{ItemId::LeadInStartDiameter};
    VxProjectDataMillimeterRange m_lead_in_end_diameter{ItemId::LeadInEndDiameter};
    VxProjectDataMillimeterRange m_audio_end_diameter{ItemId::AudioEndDiameter};
    VxProjectDataMillimeterRange m_lock_out_diameter{ItemId::LockOutDiameter};

private:
    VX_DATA_CLASS_END(ItemGroupId::ProjectRecordSettings);

    // The display units last applied.
    bool m_metric = true;
};
} // namespace VX::Data
