#include "AudioTestFiles.h"

#include "Components/FileHandlers/VxProjectLoadHandler.h"
#include "Components/FileHandlers/VxProjectSaveHandler.h"
#include "Infrastructure/ErrorHandler/VxConditionVerifier.h"
#include "Infrastructure/ConfigManagement/VxComponent_ConfigManager.h"
#include "Infrastructure/ConfigManagement/VxConfigItemTypes.h"
#include "Infrastructure/ThreadPool/VxComponent_ThreadPool.h"
#include "Infrastructure/ThreadPool/VxMessagePayloadProgressWindowSettings.h"
#include "Infrastructure/ThreadPool/VxThreadPoolJobLock.h"
#include "Infrastructure/ThreadPool/VxThreadPoolPosting.h"
#include "Source/Components/ProjectData/Typewrapper/ScopedItemGroupHandler.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <optional>
#include <utility>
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
        // Reached only when the recorded call did not throw. The pointer is kept for comparing
        // addresses and is good only while the caller's job object lives.
        m_read_job = &job;
    }
    void writeProjectFile(const VX::ProjectHandling::VxProjectDataAccess&) override { record("write"); }
    void saveProjectBundle(const juce::File& bundle, double* progress) override
    {
        record("save " + bundle.getFileName());
        // A caller may pass null when it wants no progress. The value runs to 1.0, and a failing
        // save leaves it untouched because record throws first.
        if (progress != nullptr)
            *progress = 1.0;
    }

    // Holds the operation and, for bundles, the bare file name, so expectations do not depend on
    // the folder.
    std::vector<juce::String> calls;
    // Runs inside every recorded call, on whichever thread makes it. Throwing from it makes that
    // operation fail, other side effects are possible too, and an empty function means success.
    std::function<void()> failure;
    VxJobControlObject* m_read_job = nullptr;

private:
    void record(const juce::String& call)
    {
        // The entry goes in before the hook runs, so a failed call is still counted and the hook
        // can look at calls.back() to see which operation it is in.
        calls.push_back(call);
        if (failure)
            failure();
    }
};

// Gives each job body a control object with a fresh random id, so a test can call the body itself
// and read weight and progress afterwards.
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
    // The bundle is given at construction because the bodies are called directly here. The flow
    // tests leave it out and pass it to load or saveProjectBundle.
    VxProjectLoadHandler loader(files, bundle);
    VxProjectSaveHandler saver(files, bundle);

    auto unzipJob = bundleJob(VX::ThreadPool::LoadProject);
    // Starting at 95 makes the step of 10 overshoot: 105 has to come out as 100.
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

    // No "write" appears, since the save job only makes the bundle. Writing the project file
    // belongs to saveProjectBundle, outside the job body.
    EXPECT_EQ(files.calls, (std::vector<juce::String>{"unzip Album.quorvin", "read", "save Album.quorvin"}));

    // A job starting from 0 shows the plain step, which the clamped case above cannot.
    auto freshUnzip = bundleJob(VX::ThreadPool::LoadProject);
    loader.unzipProjectBundleJobCallback(freshUnzip);
    EXPECT_EQ(freshUnzip.getValue(), 10);
}

TEST_F(VxProjectLoadSaveJobTest, AnErrorEndsTheJobBodyInsideItsOwnScope)
{
    RecordingBundleFiles files;
    VxProjectLoadHandler loader(files, file("missing.quorvin"));
    VxProjectSaveHandler saver(files, file("out.quorvin"));
    // One failure is the project's own error, raised because the verified condition is false, the
    // other a plain standard exception. The job bodies have to contain both kinds.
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
        // The weight has to be set even when the work fails.
        EXPECT_EQ(unzipJob.getWeight(), 10);
        EXPECT_EQ(saveJob.getWeight(), 100);
    }
    // Two failures times three job bodies gives six calls, so no body skipped its file operation.
    EXPECT_EQ(files.calls.size(), 6u);
    EXPECT_TRUE(m_log.contains("Error occurred."));
}

TEST(VxProjectLoadSaveMessages, ProgressWindowSettingsOfTheHandlersPrintTheirFlagOnly)
{
    EXPECT_EQ(VX::ThreadPool::VxMessagePayloadProgressWindowSettings(std::function<void()>(), false).toString(),
              "; 0; ");
}

namespace
{
// The job bodies run by a real thread pool, with the configuration the save handler reads.
class VxProjectLoadSaveFlowTest : public FileHandlerFixture
{
protected:
    void SetUp() override
    {
        FileHandlerFixture::SetUp();
        m_config.create();
        m_thread_pool.create();
    }
    void TearDown() override
    {
        // Taken down in the reverse order of SetUp, so the pool is gone before the configuration
        // its jobs may read.
        m_thread_pool.destroy();
        m_config.destroy();
        FileHandlerFixture::TearDown();
    }

    // Runs the call on a thread of its own, as the state machine's actions run, and answers whether it came
    // back within the time: a load or save whose job never runs must not wait for it for ever.
    template <typename Call>
    static std::optional<bool> runBounded(Call call)
    {
        auto result = std::async(std::launch::async, std::move(call));
        if (result.wait_for(std::chrono::seconds(20)) != std::future_status::ready)
            return std::nullopt;
        // An exception that left the call is rethrown here, in the test's own thread.
        return result.get();
    }

    Quorvin::Test::ScopedItemGroupHandler m_groups;
    VX::Lifecycle::VxComponent_ConfigManager m_config;
    VX::ThreadPool::VxComponent_ThreadPool m_thread_pool;
};
} // namespace

TEST_F(VxProjectLoadSaveFlowTest, ALoadWhoseGroupIsCancelledBetweenTheJobsFailsWithoutReading)
{
    RecordingBundleFiles files;
    // The cancel comes from within the unzip call, which then returns normally, so the load can
    // fail only because its group was stopped. The check on the name keeps any later call from
    // cancelling again.
    files.failure = [&files] {
        if (files.calls.back().startsWith("unzip"))
            VX::ThreadPool::stopAllThreadPoolJobsOfGroup(VX::ThreadPool::LoadProject, VX_SOURCE_LOCATION());
    };
    VxProjectLoadHandler loader(files);
    EXPECT_EQ(runBounded([&] { return loader.load(file("Album.quorvin")); }), std::optional<bool>(false));
    EXPECT_EQ(files.calls, (std::vector<juce::String>{"unzip Album.quorvin"})) << "no configuration job after the cancel";

    // The second load shows that a cancel does not stick to the group: jobs added to it afterwards
    // run as usual.
    files.calls.clear();
    files.failure = nullptr;
    VxProjectLoadHandler second(files);
    EXPECT_EQ(runBounded([&] { return second.load(file("Album.quorvin")); }), std::optional<bool>(true));
    EXPECT_EQ(files.calls, (std::vector<juce::String>{"unzip Album.quorvin", "read"}));
}

// The time lines after the unzip and after the zipping say whether it worked: a refused bundle was not loaded.
TEST_F(VxProjectLoadSaveFlowTest, TheTimeLinesOfAFailedUnzipOrZippingSayThatItFailed)
{
    RecordingBundleFiles files;
    // The verifier raises when its condition is false. For "save Album.quorvin" bundleWork is
    // true, so the condition is false and the call fails, while "write" passes and lets the save
    // get as far as the zipping.
    files.failure = [&files] {
        const bool bundleWork = files.calls.back().startsWith("unzip") || files.calls.back().startsWith("save");
        VX::ErrorHandling::VxConditionVerifier<VX::ErrorHandling::ErrorCode::File::Corrupt>(
            VX_SOURCE_LOCATION(), !bundleWork, std::string("Album.quorvin"));
    };
    VxProjectLoadHandler loader(files);
    EXPECT_EQ(runBounded([&] { return loader.load(file("Album.quorvin")); }), std::optional<bool>(false));
    VxProjectSaveHandler saver(files);
    EXPECT_EQ(runBounded([&] { return saver.saveProjectBundle(file("Album.quorvin")); }), std::optional<bool>(false));

    EXPECT_TRUE(m_log.contains("Load project. Loading project bundle file failed after: "));
    EXPECT_TRUE(m_log.contains("Save project. Saving project bundle file failed after: "));
    EXPECT_FALSE(m_log.contains("Finished loading project bundle file"));
    EXPECT_FALSE(m_log.contains("Finished saving project bundle file"));
}

TEST_F(VxProjectLoadSaveFlowTest, JobsThePoolRefusesFailTheLoadAndTheSaveInsteadOfBeingAwaitedForEver)
{
    RecordingBundleFiles files;
    auto* background = VX::Config::getConfigItem<VX::Config::VxConfigItemId::SaveProjectInBackground>();
    // The pointer is checked before it is used, and the test stops here unless saving in the
    // background is on, because the refused save below relies on that setting.
    ASSERT_NE(background, nullptr);
    ASSERT_TRUE(background->get());
    {
        // As while the application quits: every job added now is discarded unrun.
        const VX::ThreadPool::VxThreadPoolJobLock refuseAll(VX::ThreadPool::VxThreadPoolJobLock::DeleteAddedJobs,
                                                            {VX::ThreadPool::LoadProject, VX::ThreadPool::SaveProjectBundle},
                                                            VX_SOURCE_LOCATION());
        VxProjectLoadHandler loader(files);
        EXPECT_EQ(runBounded([&] { return loader.load(file("Album.quorvin")); }), std::optional<bool>(false));
        VxProjectSaveHandler saver(files);
        EXPECT_EQ(runBounded([&] { return saver.saveProjectBundle(file("Album.quorvin")); }),
                  std::optional<bool>(false));
    }
    // The save writes the project file before it hands the zipping to the pool, so that one call
    // happens despite the refusal. The load leaves no trace because its unzip is itself a pool
    // job.
    EXPECT_EQ(files.calls, (std::vector<juce::String>{"write"})) << "no job body ran";
    EXPECT_TRUE(m_log.contains("Load project. Loading project bundle file failed after: "));
    EXPECT_FALSE(m_log.contains("Finished loading project bundle file"));

    files.calls.clear();
    // The lock ended with the block above, so the same save now gets its job run and succeeds.
    VxProjectSaveHandler saver(files);
    EXPECT_EQ(runBounded([&] { return saver.saveProjectBundle(file("Album.quorvin")); }), std::optional<bool>(true));
    EXPECT_EQ(files.calls, (std::vector<juce::String>{"write", "save Album.quorvin"}));
}

TEST(VxProjectLoadSaveMessages, ElapsedTimesAreLoggedInSecondsLoadsToTheMillisecondSavesInWholeSeconds)
{
    // Milliseconds are divided by 1000 and printed without trailing zeros: 200 gives "0.2" and
    // 61000 gives "61", not "61.000".
    const std::pair<std::int64_t, const char*> loads[] = {
        {1234, "1.234"}, {0, "0"}, {200, "0.2"}, {61000, "61"}};
    for (const auto& [milliseconds, text] : loads)
    {
        EXPECT_EQ(VxProjectLoadHandler::unzipTimeLogText(milliseconds),
                  juce::String("Load project. Finished loading project bundle file: ") + text + " sec");
        EXPECT_EQ(VxProjectLoadHandler::unzipTimeLogText(milliseconds, true),
                  juce::String("Load project. Loading project bundle file failed after: ") + text + " sec");
    }
    // Nanoseconds are cut down to whole seconds, not rounded: 2600000000 gives "2", and 999999999,
    // just short of a second, gives "0".
    const std::pair<std::int64_t, const char*> saves[] = {
        {2600000000LL, "2"}, {999999999LL, "0"}, {3000000000LL, "3"}};
    for (const auto& [nanoseconds, text] : saves)
    {
        EXPECT_EQ(VxProjectSaveHandler::saveTimeLogText(nanoseconds),
                  juce::String("Save project. Finished saving project bundle file: ") + text + " sec");
        // The second argument selects the failure wording. The number is formatted the same way in
        // both.
        EXPECT_EQ(VxProjectSaveHandler::saveTimeLogText(nanoseconds, true),
                  juce::String("Save project. Saving project bundle file failed after: ") + text + " sec");
    }
}
