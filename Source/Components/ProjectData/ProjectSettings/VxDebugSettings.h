/*
 * Holds the debug items as one group of the project data. The class registers for no notifications
 * and has no unit rows, so its lengths keep their millimetre limits when the display units change,
 * and the defaulted copy operations and destructor have no registration to look after.
 */
#pragma once

#include "Components/ProjectData/Typewrapper/VxDataClassMarker.h"
#include "Components/ProjectData/Typewrapper/VxProjectDataTypes.h"

namespace VX::Data
{
// Switches and figures for examining the groove processing; not part of the settings' hash.
class VxDebugSettings
{
public:
    VxDebugSettings();
    VxDebugSettings(const VxDebugSettings& other) = default;
    VxDebugSettings& operator=(const VxDebugSettings& other) = default;
    ~VxDebugSettings() = default;

private:
    VX_DATA_CLASS_BEGIN(ItemGroupId::ProjectDebugSettings);

public:
    VxProjectDataBool m_debug_bypass_tracing{ItemId::DebugBypassTracing, false};
    VxProjectDataBool m_debug_bypass_pre_processing{ItemId::DebugBypassPreProcessing, false};
    VxProjectDataBool m_debug_write_concentric_groove{ItemId::DebugWriteConcentricGroove, false};
    VxProjectDataBool m_debug_write_groove_fragment{ItemId::DebugWriteGrooveFragment, false};
    // The range items name only their identifier here; their limits and starting values come from
    // the constructor.
    VxProjectDataMillimeterRange m_debug_groove_start_diameter{ItemId::DebugGrooveStartDiameter};
    VxProjectDataMillimeterRange m_debug_groove_pitch{ItemId::DebugGroovePitch};
    VxProjectDataIntRange m_debug_groove_count{ItemId::DebugGrooveCount};
    VxProjectDataBool m_debug_equidistant_groove{ItemId::DebugEquidistantGroove, false};

private:
    VX_DATA_CLASS_END(ItemGroupId::ProjectDebugSettings);
};
} // namespace VX::Data
