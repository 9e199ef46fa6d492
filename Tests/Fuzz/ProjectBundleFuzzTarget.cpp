// Opening a project bundle: a new project with a fresh working folder, the bundle's entries checked and
// unpacked into it, then the project documents (or the older single document) read into the project, with
// every track reading its master file. Nothing may be written outside the working folder.

#include "FuzzServices.h"

#include "Components/ProjectHandling/Lock/VxProjectDataLock.h"
#include "Infrastructure/ThreadPool/VxJobControlObject.h"
#include "Utilities/VxUuid.h"

#include <cstdint>

namespace
{
constexpr const char* bundleInputName = "input.quorvin";
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Quorvin::Fuzz::FuzzServices::get();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace VX::ProjectHandling;
    auto& services = Quorvin::Fuzz::FuzzServices::get();
    const auto bundle = services.readInputFile(bundleInputName, data, size, [&](const juce::File& input) {
        VxProjectDataLock lock(LockFlags::DeferLock, VX_SOURCE_LOCATION());
        lock.lock(AccessType::Write);
        auto& handler = services.projectHandler();
        handler.projectNew();
        try
        {
            handler.files().unzipProjectBundle(input);
            VX::ThreadPool::VxJobControlObject job(nullptr, VX::Util::VxUuid::createRandom(),
                                                   VX::ThreadPool::LoadProject);
            handler.files().readProjectFile(job);
        }
        catch (...)
        {
            handler.getProjectData().clear();
            throw;
        }
    });
    services.verifyNothingWrittenOutside({bundleInputName});
    bundle.deleteFile();
    return 0;
}
