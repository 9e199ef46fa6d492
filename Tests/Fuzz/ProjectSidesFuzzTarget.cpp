// "data.json" of a project, read into the side list of a new project; every track reads its stretch of a
// master file of the working folder ("master", a short stereo WAV file, lies there).

#include "FuzzServices.h"

#include "Components/ProjectData/Serialization/VxProjectDataJsonFile.h"
#include "Components/ProjectData/Typewrapper/VxProjectDataChangePropagationInhibitor.h"
#include "Infrastructure/Lifecycle/VxProjectSampleRate.h"

#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Quorvin::Fuzz::FuzzServices::get().writeMasterFiles();
    // The sides are read as those of a project at the master file's rate, so that their tracks read it.
    VX::Lifecycle::setProjectSampleRate(44100.0);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using VX::Data::VxProjectDataJsonFile;
    auto& services = Quorvin::Fuzz::FuzzServices::get();
    auto& project = services.projectHandler().getProjectData();
    project.clear();
    services.readInputFile(VxProjectDataJsonFile::DataFileName, data, size, [&](const juce::File& document) {
        VX::Data::VxProjectDataChangePropagationInhibitor inhibitor;
        VxProjectDataJsonFile(document.getFullPathName()).readSidesJson(project.getSides());
    });
    project.clear();
    return 0;
}
