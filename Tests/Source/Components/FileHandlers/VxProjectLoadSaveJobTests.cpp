#include "AudioTestFiles.h"

#include "Components/FileHandlers/VxProjectLoadHandler.h"
#include "Components/FileHandlers/VxProjectSaveHandler.h"
#include "Infrastructure/ErrorHandler/VxConditionVerifier.h"
#include "Infrastructure/ThreadPool/VxMessagePayloadProgressWindowSettings.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

using VX::FileHandling::VxIProjectBundleFiles;
using VX::FileHandling::VxProjectLoadHandler;
using VX::FileHandling::VxProjectSaveHandler;
using VX::ThreadPool::VxJobControlObject;

namespace
{
// Records what the jobs ask of the project files, and fails when told to.
class RecordingBundleFiles : public VxIProjectBundleFiles
{
public:
    void unzipProjectBundle(const juce::File& bundle) override { record("unzip " + bundle.getFileName()); }
    void readProjectFile(VxJobControlObject& job) override
    {
        record("read");
        m_read_job = &job;
    }
    void saveProjectBundle(const juce::File& bundle) override { record("save " + bundle.getFileName()); }

    std::vector<juce::String> calls;
    std::function<void()> failure;
    VxJobControlObject* m_read_job = nullptr;

private:
    void record(const juce::String& call)
    {
        calls.push_back(call);
        if (failure)
            failure();
    }
};

VxJobControlObject bundleJob(VX::ThreadPool::VxJobGroupId group)
{
    return VxJobControlObject(nullptr, VX::Util::VxUuid::createRandom(), group);
}
} // namespace

using VxProjectLoadSaveJobTest = FileHandlerFixture;

TEST_F(VxProjectLoadSaveJobTest, JobsCallTheProjectFilesWithTheirProgressAndWeights)
{
    RecordingBundleFiles files;
    const juce::File bundle("/projects/Album.quorvin");
    VxProjectLoadHandler loader(files, bundle);
    VxProjectSaveHandler saver(files, bundle);

    auto unzipJob = bundleJob(VX::ThreadPool::LoadProject);
    unzipJob.setProgress(95);
    loader.getUnzipJobFunction()(unzipJob);
    EXPECT_EQ(unzipJob.getValue(), 100) << "advanced by 10, clamped to the maximum";
    EXPECT_EQ(unzipJob.getWeight(), 10);

    auto readJob = bundleJob(VX::ThreadPool::LoadProject);
    loader.getLoadConfigJobFunction()(readJob);
    EXPECT_EQ(readJob.getWeight(), 30);
    EXPECT_EQ(readJob.getValue(), 0);
    EXPECT_EQ(files.m_read_job, &readJob) << "the reading reports progress through the job's own control object";

    auto saveJob = bundleJob(VX::ThreadPool::SaveProjectBundle);
    saver.getSaveJobFunction()(saveJob);
    EXPECT_EQ(saveJob.getWeight(), 100);

    EXPECT_EQ(files.calls, (std::vector<juce::String>{"unzip Album.quorvin", "read", "save Album.quorvin"}));

    auto freshUnzip = bundleJob(VX::ThreadPool::LoadProject);
    loader.unzipProjectBundleJobCallback(freshUnzip);
    EXPECT_EQ(freshUnzip.getValue(), 10);
}

TEST_F(VxProjectLoadSaveJobTest, AnErrorEndsTheJobBodyInsideItsOwnScope)
{
    RecordingBundleFiles files;
    VxProjectLoadHandler loader(files, file("missing.quorvin"));
    VxProjectSaveHandler saver(files, file("out.quorvin"));
    const std::function<void()> failures[] = {
        [] {
            VX::ErrorHandling::VxConditionVerifier<VX::ErrorHandling::ErrorCode::File::NotFound>(
                VX_SOURCE_LOCATION(), false, std::string("missing.quorvin"));
        },
        [] { throw std::runtime_error("disk gone"); },
    };
    for (const auto& failure : failures)
    {
        files.failure = failure;
        auto unzipJob = bundleJob(VX::ThreadPool::LoadProject);
        auto readJob = bundleJob(VX::ThreadPool::LoadProject);
        auto saveJob = bundleJob(VX::ThreadPool::SaveProjectBundle);
        EXPECT_NO_THROW(loader.unzipProjectBundleJobCallback(unzipJob));
        EXPECT_NO_THROW(loader.LoadProjectConfigFileCallback(readJob));
        EXPECT_NO_THROW(saver.saveProjectBundleJobCallback(saveJob));
        EXPECT_EQ(unzipJob.getWeight(), 10);
        EXPECT_EQ(saveJob.getWeight(), 100);
    }
    EXPECT_EQ(files.calls.size(), 6u);
    EXPECT_TRUE(m_log.contains("Error occurred."));
}

TEST(VxProjectLoadSaveMessages, ProgressWindowSettingsOfTheHandlersPrintTheirFlagOnly)
{
    EXPECT_EQ(VX::ThreadPool::VxMessagePayloadProgressWindowSettings(std::function<void()>(), false).toString(),
              "; 0; ");
}
