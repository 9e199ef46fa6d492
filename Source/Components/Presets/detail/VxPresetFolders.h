#pragma once

#include "Components/Presets/VxPreset.h"

#include <juce_core/juce_core.h>

#include <string>

namespace VX::Preset
{
// Where preset files live: factory presets in the folder "FactoryPresets" next to the executable, which the
// application never writes, user presets in "UserPresets" in the user data folder, created when missing.
class VxPresetFolders
{
public:
    VxPresetFolders() = delete;

    // The factory folder for Factory, the user folder for every other kind.
    static juce::File getFolder(PresetType type);
    // The configured extension of preset files, ".preset" unless configured otherwise.
    static std::string getFileExtension();
};
} // namespace VX::Preset
