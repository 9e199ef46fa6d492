/*
 * Holds the preview export choices as items of one group, with the format pool and the path filled
 * in by the constructor.
 */
#pragma once

#include "Components/ProjectData/Typewrapper/VxDataClassMarker.h"
#include "Components/ProjectData/Typewrapper/VxProjectDataTypes.h"
#include "Components/ProjectData/VxProjectSettingsEnums.h"

namespace VX::Data
{
// The last choices of the export of the analog preview audio.
struct VxExportPreviewSettings
{
    VxExportPreviewSettings();

    VX_DATA_CLASS_BEGIN(ItemGroupId::ApplicationExportPreviewSettings);
    // This item and the ones below reuse the item ids of the lathe-master settings, so an id alone
    // does not identify a setting without its group.
    VxProjectDataEnum<VxExportAudioFormat> m_export_audio_format{ItemId::ExportAudioFormat};
    VxProjectDataBool m_export_merge_tracks{ItemId::ExportMergeTracks, true};
    VxProjectDataBool m_export_normalize_audio{ItemId::ExportNormalizeAudio, false};
    VxProjectDataBool m_export_include_issues{ItemId::ExportIncludeIssues, false};
    VxProjectDataFile m_export_path{ItemId::ExportPath};
    VX_DATA_CLASS_END(ItemGroupId::ApplicationExportPreviewSettings);
};
} // namespace VX::Data
