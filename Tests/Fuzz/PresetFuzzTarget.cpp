// A user preset file, loaded as the preset file handler loads the files of the user preset folder; a preset that
// loads then lays out a groove, as it does once it is the project's preset.

#include "FuzzServices.h"

#include "Components/Presets/detail/VxPresetSerializer.h"

#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Quorvin::Fuzz::FuzzServices::get().writeMasterFiles();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto& services = Quorvin::Fuzz::FuzzServices::get();
    services.readInputFile("input.preset", data, size, [](const juce::File& file) {
        VX::Preset::VxPresetSerializer::ItemPtr item;
        if (VX::Preset::VxPresetSerializer().loadUserPreset(file, item) == VX::Preset::FileStatus::Success)
            Quorvin::Fuzz::FuzzServices::layOutGroove(item->getSettings());
    });
    return 0;
}
