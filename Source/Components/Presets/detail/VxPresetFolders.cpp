/*
 * Maps a preset kind to its folder and reads the extension of preset files from the configuration.
 */
#include "Components/Presets/detail/VxPresetFolders.h"

#include "Infrastructure/ConfigManagement/VxConfigItemId.h"
#include "Infrastructure/ConfigManagement/VxConfigItemTypes.h"
#include "Utilities/VxAssertUtils.h"
#include "Utilities/VxFile.h"

namespace VX::Preset
{
juce::File VxPresetFolders::getFolder(PresetType type)
{
    // Every kind other than Factory, Both included, gets the user folder.
    return Util::VxFile::getApplicationPath(type == PresetType::Factory ? Util::VxApplicationPathType::FactoryPresets
                                                                        : Util::VxApplicationPathType::UserPresets);
}

std::string VxPresetFolders::getFileExtension()
{
    const auto* item = Config::getConfigItem<Config::VxConfigItemId::PresetFileExtension>();
    VX_ASSERT(item != nullptr);
    // The fallback includes the dot, because the file search puts only an asterisk in front.
    return item != nullptr ? item->get() : std::string(".preset");
}
} // namespace VX::Preset
