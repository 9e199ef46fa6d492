// A user preset file, loaded as the preset file handler loads the files of the user preset folder.

#include "FuzzServices.h"

#include "Components/Presets/detail/VxPresetSerializer.h"

#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Quorvin::Fuzz::FuzzServices::get();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto& services = Quorvin::Fuzz::FuzzServices::get();
    services.readInputFile("input.preset", data, size, [](const juce::File& file) {
        VX::Preset::VxPresetSerializer::ItemPtr item;
        VX::Preset::VxPresetSerializer().loadUserPreset(file, item);
    });
    return 0;
}
