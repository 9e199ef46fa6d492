#include "Components/FileHandlers/VxProjectSaveHandler.h"

#include "Infrastructure/ErrorHandler/VxErrorHandlerTryCatch.h"

#include <functional>

namespace VX::FileHandling
{
using ErrorHandling::VxTryCatchWrapper;
using ThreadPool::VxJobControlObject;

VxProjectSaveHandler::VxProjectSaveHandler(VxIProjectBundleFiles& files, juce::File bundle)
    : m_files(files), m_bundle(std::move(bundle))
{
}

void VxProjectSaveHandler::saveProjectBundleJobCallback(VxJobControlObject& job)
{
    VxTryCatchWrapper::tryCatchFinally(
        VX_SOURCE_LOCATION(),
        [&] {
            job.setWeight(SaveJobWeight);
            m_files.saveProjectBundle(m_bundle);
        },
        ErrorHandling::defaultCatchFunction, ErrorHandling::defaultFinallyInvocationData);
}

VxJobControlObject::Function VxProjectSaveHandler::getSaveJobFunction()
{
    return std::bind(&VxProjectSaveHandler::saveProjectBundleJobCallback, this, std::placeholders::_1);
}
} // namespace VX::FileHandling
