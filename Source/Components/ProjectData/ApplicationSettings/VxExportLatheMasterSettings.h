/*
 * Holds the lathe-master export choices as items of one group; the constructor supplies the pools
 * and the path, the declarations supply the starting values of the flags.
 */
#pragma once

#include "Components/ProjectData/Typewrapper/VxDataClassMarker.h"
#include "Components/ProjectData/Typewrapper/VxProjectDataTypes.h"
#include "Components/ProjectData/VxProjectSettingsEnums.h"

namespace VX::Data
{
// The last choices of the export of the lathe-master audio and cut sheet.
struct VxExportLatheMasterSettings
{
    VxExportLatheMasterSettings();

    VX_DATA_CLASS_BEGIN(ItemGroupId::ApplicationExportLatheMasterSettings);
    VxProjectDataEnum<VxExportAudioFormat> m_export_audio_format{ItemId::ExportAudioFormat};
    VxProjectDataBool m_export_merge_tracks{ItemId::ExportMergeTracks, true};
    VxProjectDataBool m_export_normalize_audio{ItemId::ExportNormalizeAudio, false};
    VxProjectDataBool m_export_include_issues{ItemId::ExportIncludeIssues, false};
    // Has an item id of its own, apart from the units of the issue export and of the general
    // settings, so changing the units in one place leaves the other two as they are.
    VxProjectDataEnum<VxDisplayUnits> m_display_units_export_lathe_master{ItemId::DisplayUnitsExportLatheMaster};
    VxProjectDataBool m_export_include_track_list{ItemId::ExportIncludeTrackList, true};
    VxProjectDataFile m_export_path{ItemId::ExportPath};
    VX_DATA_CLASS_END(ItemGroupId::ApplicationExportLatheMasterSettings);
};
} // namespace VX::Data
