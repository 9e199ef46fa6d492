#pragma once

#include <juce_core/juce_core.h>

namespace VX::ThreadPool
{
class VxJobControlObject;
}

namespace VX::ProjectHandling
{
class VxProjectDataAccess;
}

namespace VX::FileHandling
{
// What the project load and save handlers ask of the project-file handler, which owns the working folder and
// the ".quorvin" bundle.
class VxIProjectBundleFiles
{
public:
    virtual ~VxIProjectBundleFiles() = default;

    // Unpacks the bundle into the working folder.
    virtual void unzipProjectBundle(const juce::File& bundle) = 0;
    // Reads the project files of the working folder into the project, reporting progress through the job.
    virtual void readProjectFile(ThreadPool::VxJobControlObject& job) = 0;
    // Brings the project's JSON files of the working folder up to date; the lock of the access's kind is held.
    virtual void writeProjectFile(const ProjectHandling::VxProjectDataAccess& access) = 0;
    // Packs the working folder into the bundle, setting the progress from 0.0 to 1.0 when one is given.
    virtual void saveProjectBundle(const juce::File& bundle, double* progress) = 0;
};
} // namespace VX::FileHandling
