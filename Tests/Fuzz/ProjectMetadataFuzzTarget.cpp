// "metadata.json" of a project, read into fresh metadata that then replaces the project's, as opening a
// project does.

#include "FuzzServices.h"

#include "Components/ProjectData/Metadata/VxProjectMetadata.h"
#include "Components/ProjectData/Serialization/VxProjectDataJsonFile.h"
#include "Infrastructure/Lifecycle/VxProjectSampleRate.h"

#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Quorvin::Fuzz::FuzzServices::get();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using VX::Data::VxProjectDataJsonFile;
    auto& services = Quorvin::Fuzz::FuzzServices::get();
    services.readInputFile(VxProjectDataJsonFile::MetadataFileName, data, size, [&](const juce::File& document) {
        // The document is read into a local object first, so the project's own metadata stays
        // untouched until reading has finished; an exception from the reader skips the assignment.
        VX::Data::VxProjectMetadata metadata;
        VxProjectDataJsonFile(document.getFullPathName()).readMetadataJson(metadata);
        services.projectHandler().getProjectData().getMetadata().assign(metadata, true);
    });
    // The project sample rate is not tied to this input's objects. Cleared here, it cannot carry
    // over and make the next input's result depend on this one.
    VX::Lifecycle::clearProjectSampleRate();
    return 0;
}
