/*
 * Holds the three default folders as path items of one group. The declarations carry only the item
 * ids; the constructor supplies the paths, so a new object already has its defaults set.
 */
#pragma once

#include "Components/ProjectData/Typewrapper/VxDataClassMarker.h"
#include "Components/ProjectData/Typewrapper/VxProjectDataTypes.h"

namespace VX::Data
{
// The default folders: temporary data, projects and audio files.
struct VxProjectDataSettings
{
    VxProjectDataSettings();

    VX_DATA_CLASS_BEGIN(ItemGroupId::ApplicationDataSettings);
    VxProjectDataFile m_default_temp_data_directory{ItemId::DefaultTempDataDirectory};
    VxProjectDataFile m_default_project_data_directory{ItemId::DefaultProjectDataDirectory};
    VxProjectDataFile m_default_audio_data_directory{ItemId::DefaultAudioDataDirectory};
    VX_DATA_CLASS_END(ItemGroupId::ApplicationDataSettings);
};
} // namespace VX::Data
