// "app_settings.json", read as the project-file handler reads it at start-up; an unreadable document is kept
// beside it as "app_settings.json.bak".

#include "FuzzServices.h"

#include "Components/FileHandlers/VxApplicationSettingsJsonDocument.h"
#include "Components/ProjectData/ApplicationSettings/VxApplicationSettings.h"
#include "Components/ProjectData/Serialization/VxProjectDataJsonFile.h"
#include "Components/ProjectData/Typewrapper/VxNotificationChangeInfo.h"

#include <cstdint>

namespace
{
// Used in both the check and the clean-up below, so it must match the name the reader gives its
// kept copy.
constexpr const char* keptSettingsName = "app_settings.json.bak";
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Builds the services ahead of the first input, so that their set-up is not part of reading
    // it.
    Quorvin::Fuzz::FuzzServices::get();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using VX::Data::VxProjectDataJsonFile;
    auto& services = Quorvin::Fuzz::FuzzServices::get();
    const auto document = services.readInputFile(
        VxProjectDataJsonFile::ApplicationSettingsFileName, data, size, [](const juce::File& input) {
        VX::Data::VxNotificationChangeInfo changeInfo(VX::Data::NotificationAction::ProjectData_ReadApplicationSettings);
        VX::Data::VxApplicationSettings settings;
        VX::FileHandling::VxApplicationSettingsJsonDocument().read(input, settings);
    });
    // Tolerates both names, whether or not this input left a kept copy.
    services.verifyNothingWrittenOutside({VxProjectDataJsonFile::ApplicationSettingsFileName, keptSettingsName});
    // The input file is overwritten by the next input, but a kept copy would outlive its own;
    // where there is none, this does nothing.
    document.getSiblingFile(keptSettingsName).deleteFile();
    return 0;
}
