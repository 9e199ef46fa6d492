#include "Components/FileHandlers/VxProjectLoadHandler.h"

#include "Infrastructure/ErrorHandler/VxErrorHandlerTryCatch.h"

#include <functional>

namespace VX::FileHandling
{
using ErrorHandling::VxTryCatchWrapper;
using ThreadPool::VxJobControlObject;

VxProjectLoadHandler::VxProjectLoadHandler(VxIProjectBundleFiles& files, juce::File bundle)
    : m_files(files), m_bundle(std::move(bundle))
{
}

void VxProjectLoadHandler::unzipProjectBundleJobCallback(VxJobControlObject& job)
{
    VxTryCatchWrapper::tryCatchFinally(
        VX_SOURCE_LOCATION(),
        [&] {
            job.incrementProgress(10);
            job.setWeight(UnzipJobWeight);
            m_files.unzipProjectBundle(m_bundle);
        },
        ErrorHandling::defaultCatchFunction, ErrorHandling::defaultFinallyInvocationData);
}

void VxProjectLoadHandler::LoadProjectConfigFileCallback(VxJobControlObject& job)
{
    VxTryCatchWrapper::tryCatchFinally(
        VX_SOURCE_LOCATION(),
        [&] {
            job.setWeight(ReadJobWeight);
            m_files.readProjectFile(job);
        },
        ErrorHandling::defaultCatchFunction, ErrorHandling::defaultFinallyInvocationData);
}

VxJobControlObject::Function VxProjectLoadHandler::getUnzipJobFunction()
{
    return std::bind(&VxProjectLoadHandler::unzipProjectBundleJobCallback, this, std::placeholders::_1);
}

VxJobControlObject::Function VxProjectLoadHandler::getLoadConfigJobFunction()
{
    return std::bind(&VxProjectLoadHandler::LoadProjectConfigFileCallback, this, std::placeholders::_1);
}
} // namespace VX::FileHandling
