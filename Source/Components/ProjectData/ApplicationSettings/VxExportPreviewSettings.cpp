/*
 * Completes the preview export choices with the audio format pool, preselecting WAV24, and the
 * desktop folder as the first export path.
 */
#include "Components/ProjectData/ApplicationSettings/VxExportPreviewSettings.h"

#include "Utilities/VxFile.h"

namespace VX::Data
{
VxExportPreviewSettings::VxExportPreviewSettings()
{
    m_export_audio_format.setPool({VxExportAudioFormat::WAV32, VxExportAudioFormat::WAV24, VxExportAudioFormat::FLAC},
                                  VxExportAudioFormat::WAV24);
    m_export_path.setInitialValue(Util::VxFile::getApplicationPath(Util::VxApplicationPathType::UserDesktop));
}
} // namespace VX::Data
