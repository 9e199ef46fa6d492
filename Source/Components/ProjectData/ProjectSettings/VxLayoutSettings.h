#pragma once

#include "Components/ProjectData/ProjectSettings/VxGrooveSettings.h"
#include "Components/ProjectData/ProjectSettings/VxLatheSettings.h"
#include "Components/ProjectData/ProjectSettings/VxPitchControlSettings.h"
#include "Components/ProjectData/ProjectSettings/VxRecordSettings.h"
#include "Components/ProjectData/Typewrapper/VxDataClassMarker.h"
#include "Infrastructure/Messaging/Payloads/SettingsChangeOrigin.h"
#include "Utilities/VxUnits.h"

#include <cstddef>

namespace VX::Data
{
// The layout of the simulated cut: lathe, pitch control, record and groove.
class VxLayoutSettings
{
public:
    VxLayoutSettings();
    VxLayoutSettings(const VxLayoutSettings& other) = default;
    VxLayoutSettings& operator=(const VxLayoutSettings& other) = delete;
    ~VxLayoutSettings() = default;

    // Takes the other's four groups as one change of the layout group; any origin but Unknown announces it
    // with LayoutSettingsChanged.
    void assign(const VxLayoutSettings& other, SettingsChangeOrigin origin);
    std::size_t getHash() const;
    // The duration of one revolution at the playback speed: 1.8 s at 33 1/3 rpm, 4/3 s at 45 rpm.
    Util::Units::second_t getRevolutionDuration() const;

private:
    VX_DATA_CLASS_BEGIN(ItemGroupId::LayoutSettings);

public:
    VxLatheSettings m_lathe;
    VxPitchControlSettings m_pitch_control;
    VxRecordSettings m_record;
    VxGrooveSettings m_groove;

private:
    VX_DATA_CLASS_END(ItemGroupId::LayoutSettings);
};
} // namespace VX::Data
