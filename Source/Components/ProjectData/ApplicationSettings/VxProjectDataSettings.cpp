/*
 * Gives the three default folders their first values, looked up from the system at run time.
 */
#include "Components/ProjectData/ApplicationSettings/VxProjectDataSettings.h"

#include "Utilities/VxFile.h"

namespace VX::Data
{
VxProjectDataSettings::VxProjectDataSettings()
{
    m_default_temp_data_directory.setInitialValue(Util::VxFile::getApplicationPath(Util::VxApplicationPathType::UserTemporaryData));
    // Projects and audio files both start at the home folder but remain separate items, so either
    // can be changed alone.
    m_default_project_data_directory.setInitialValue(Util::VxFile::getApplicationPath(Util::VxApplicationPathType::UserHome));
    m_default_audio_data_directory.setInitialValue(Util::VxFile::getApplicationPath(Util::VxApplicationPathType::UserHome));
}
} // namespace VX::Data
