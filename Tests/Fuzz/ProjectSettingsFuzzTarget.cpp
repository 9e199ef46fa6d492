// "settings.json" of a project, read into fresh settings that then replace the project's, as opening a
// project does, and lay out a groove, as generating it does.

#include "FuzzServices.h"

#include "Components/ProjectData/ProjectSettings/VxProjectSettings.h"
#include "Components/ProjectData/Serialization/VxProjectDataJsonFile.h"
#include "Components/ProjectData/Typewrapper/VxProjectDataChangePropagationInhibitor.h"

#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Quorvin::Fuzz::FuzzServices::get().writeMasterFiles();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using VX::Data::VxProjectDataJsonFile;
    auto& services = Quorvin::Fuzz::FuzzServices::get();
    services.readInputFile(VxProjectDataJsonFile::SettingsFileName, data, size, [&](const juce::File& document) {
        VX::Data::VxProjectDataChangePropagationInhibitor inhibitor;
        VX::Data::VxProjectSettings settings;
        VxProjectDataJsonFile(document.getFullPathName()).readProjectSettingsJson(settings);
        services.projectHandler().getProjectSettings().assign(settings,
                                                              VX::Data::SettingsChangeOrigin::LayoutSettingsDialog_General);
        Quorvin::Fuzz::FuzzServices::layOutGroove(settings);
    });
    return 0;
}
