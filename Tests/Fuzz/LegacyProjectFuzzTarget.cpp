// An older single-document project: "config.json" in the working folder, beside a master file ("master", a
// short stereo WAV file), read by the project-file handler as opening an older bundle reads it. A document
// that reads completely is then kept in the current format; those files are removed again afterwards.

#include "FuzzServices.h"

#include "Components/ProjectData/Serialization/VxProjectDataJsonFile.h"
#include "Components/ProjectHandling/Lock/VxProjectDataLock.h"
#include "Infrastructure/Lifecycle/VxProjectSampleRate.h"
#include "Infrastructure/ThreadPool/VxJobControlObject.h"
#include "Utilities/VxUuid.h"

#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Quorvin::Fuzz::FuzzServices::get().writeMasterFiles();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace VX::ProjectHandling;
    using VX::Data::VxProjectDataJsonFile;
    auto& services = Quorvin::Fuzz::FuzzServices::get();
    auto& handler = services.projectHandler();
    const auto folder = handler.files().getWorkingDirectory();
    const auto document = folder.getChildFile(VxProjectFileHandler::LegacyProjectFileName);
    document.replaceWithData(data, size);
    Quorvin::Fuzz::FuzzServices::runAsEntryPoint([&] {
        VxProjectDataLock lock(LockFlags::DeferLock, VX_SOURCE_LOCATION());
        lock.lock(AccessType::Write);
        handler.getProjectData().clear();
        VX::ThreadPool::VxJobControlObject job(nullptr, VX::Util::VxUuid::createRandom(), VX::ThreadPool::LoadProject);
        handler.files().readProjectFile(job);
    });
    for (const auto* name : {VxProjectFileHandler::LegacyProjectFileName, VxProjectDataJsonFile::MetadataFileName,
                             VxProjectDataJsonFile::SettingsFileName, VxProjectDataJsonFile::DataFileName})
        folder.getChildFile(name).deleteFile();
    handler.getProjectData().clear();
    VX::Lifecycle::clearProjectSampleRate();
    return 0;
}
