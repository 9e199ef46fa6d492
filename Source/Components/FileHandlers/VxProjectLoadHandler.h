#pragma once

#include "Components/FileHandlers/VxIProjectBundleFiles.h"
#include "Infrastructure/ThreadPool/VxJobControlObject.h"

namespace VX::FileHandling
{
// Unpacks and reads a project bundle in two jobs of the LoadProject group.
class VxProjectLoadHandler
{
public:
    // The weights of the two jobs within the group's progress.
    static constexpr int UnzipJobWeight = 10;
    static constexpr int ReadJobWeight = 30;

    VxProjectLoadHandler(VxIProjectBundleFiles& files, juce::File bundle);

    // Job bodies; each runs in its own try/catch scope, so an error ends the body without leaving it.
    void unzipProjectBundleJobCallback(ThreadPool::VxJobControlObject& job);
    void LoadProjectConfigFileCallback(ThreadPool::VxJobControlObject& job);

    // The job bodies bound to this handler, as the thread pool takes them.
    ThreadPool::VxJobControlObject::Function getUnzipJobFunction();
    ThreadPool::VxJobControlObject::Function getLoadConfigJobFunction();

private:
    VxIProjectBundleFiles& m_files;
    juce::File m_bundle;
};
} // namespace VX::FileHandling
