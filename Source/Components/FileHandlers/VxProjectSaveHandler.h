#pragma once

#include "Components/FileHandlers/VxIProjectBundleFiles.h"
#include "Infrastructure/ThreadPool/VxJobControlObject.h"

namespace VX::FileHandling
{
// Packs the working folder into a project bundle, in a job of the SaveProjectBundle group.
class VxProjectSaveHandler
{
public:
    // The weight of the one save job.
    static constexpr int SaveJobWeight = 100;

    VxProjectSaveHandler(VxIProjectBundleFiles& files, juce::File bundle);

    // Job body; runs in its own try/catch scope, so an error ends the body without leaving it.
    void saveProjectBundleJobCallback(ThreadPool::VxJobControlObject& job);

    // The job body bound to this handler, as the thread pool takes it.
    ThreadPool::VxJobControlObject::Function getSaveJobFunction();

private:
    VxIProjectBundleFiles& m_files;
    juce::File m_bundle;
};
} // namespace VX::FileHandling
