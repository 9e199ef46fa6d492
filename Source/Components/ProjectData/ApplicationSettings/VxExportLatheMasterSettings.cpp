/*
 * Completes the lathe-master export choices with their pools, preselected entries and the desktop
 * as the first export folder.
 */
#include "Components/ProjectData/ApplicationSettings/VxExportLatheMasterSettings.h"

#include "Utilities/VxFile.h"

namespace VX::Data
{
VxExportLatheMasterSettings::VxExportLatheMasterSettings()
{
    // The preselected entry is passed separately and does not follow from the list order: WAV24
    // stands second here.
    m_export_audio_format.setPool({VxExportAudioFormat::WAV32, VxExportAudioFormat::WAV24, VxExportAudioFormat::FLAC},
                                  VxExportAudioFormat::WAV24);
    m_display_units_export_lathe_master.setPool({VxDisplayUnits::Metric, VxDisplayUnits::Imperial},
                                                VxDisplayUnits::Metric);
    m_export_path.setInitialValue(Util::VxFile::getApplicationPath(Util::VxApplicationPathType::UserDesktop));
}
} // namespace VX::Data
