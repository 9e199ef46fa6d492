#include "AudioTestFiles.h"
#include "ProjectFileHandlerFixture.h"

#include "Components/ProjectHandling/Lock/VxProjectDataLock.h"
#include "Components/ProjectHandling/VxAddFile.h"
#include "Infrastructure/ErrorHandler/VxErrorHandlerTryCatch.h"
#include "Infrastructure/Lifecycle/VxProjectSampleRate.h"
#include "Infrastructure/ThreadPool/VxComponent_ThreadPool.h"

#include <gtest/gtest.h>

#include <functional>
#include <linux/capability.h>
#include <string>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

using Quorvin::Test::ProjectFileHandlerFixture;

namespace
{
constexpr int readPermissionDenied = 64;

// Runs the action on a thread of its own that file permissions bind as they bind any user: the capabilities by
// which root reads every file are dropped for that thread alone (capabilities belong to a thread), so that the
// test means the same run as root, as CI runs it, or as a user.
void runBoundByFilePermissions(const std::function<void()>& action)
{
    std::thread bound([&action] {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct capabilities[_LINUX_CAPABILITY_U32S_3] = {};
        if (::syscall(SYS_capget, &header, capabilities) == 0)
        {
            capabilities[0].effective &= ~((1U << CAP_DAC_OVERRIDE) | (1U << CAP_DAC_READ_SEARCH));
            ::syscall(SYS_capset, &header, capabilities);
        }
        action();
    });
    bound.join();
}

class VxReadPermissionTest : public ProjectFileHandlerFixture
{
protected:
    void SetUp() override
    {
        ProjectFileHandlerFixture::SetUp();
        VX::Lifecycle::clearProjectSampleRate();
        m_thread_pool.create();
    }

    void TearDown() override
    {
        m_thread_pool.destroy();
        ProjectFileHandlerFixture::TearDown();
    }

    VX::ThreadPool::VxComponent_ThreadPool m_thread_pool;
};
} // namespace

// A bundle the user may not read is no corrupt bundle: a user told so may delete a good one.
TEST_F(VxReadPermissionTest, ABundleTheUserMayNotReadIsRefusedForWantOfPermissionAndKeepsTheWorkingFolder)
{
    files().createWorkingDirectory();
    const auto folder = files().getWorkingDirectory();
    const auto bundle = m_root.getChildFile("Private.quorvin");
    const auto made = AudioTestFiles::runTool({"/usr/bin/python3", "-c",
                                               "import sys, zipfile\nz = zipfile.ZipFile(sys.argv[1], 'w')\n"
                                               "z.writestr('data.json', '{}')",
                                               bundle.getFullPathName()});
    ASSERT_EQ(made.exitCode, 0) << made.output;
    ASSERT_EQ(::chmod(bundle.getFullPathName().toRawUTF8(), 0), 0);

    ErrorDataPtr record;
    runBoundByFilePermissions([&] { record = raisedBy([&] { files().unzipProjectBundle(bundle); }); });

    ASSERT_EQ(codeOf(record), readPermissionDenied) << (record != nullptr ? record->getPublicText() : "");
    EXPECT_EQ(record->getPublicText(), "No permission to read the file: " + bundle.getFullPathName().toStdString());
    EXPECT_TRUE(folder.isDirectory()) << "the open project's folder stays";
    EXPECT_EQ(files().getProjectBundleFile(), juce::File());
    ASSERT_EQ(::chmod(bundle.getFullPathName().toRawUTF8(), 0644), 0);
    EXPECT_GT(bundle.getSize(), 0);
}

// An audio file the user may not read is no file of an unknown format.
TEST_F(VxReadPermissionTest, AnAudioFileTheUserMayNotReadIsRefusedForWantOfPermissionAndLeavesNothing)
{
    files().createWorkingDirectory();
    const auto audio = m_root.getChildFile("Private.wav");
    AudioTestFiles::makeNoise(audio, 44100, 2, 16, 200);
    ASSERT_EQ(::chmod(audio.getFullPathName().toRawUTF8(), 0), 0);

    ErrorDataPtr record;
    runBoundByFilePermissions([&] {
        VX::ProjectHandling::VxProjectDataLock lock(VX::ProjectHandling::LockFlags::AccessWrite, VX_SOURCE_LOCATION());
        VX::ProjectHandling::VxAddFile adder(&files());
        record = raisedBy(
            [&] { adder.addFiles(std::make_shared<VxEventAddTracks>(juce::Array<juce::File>{audio}, 0, -1)); });
    });

    ASSERT_EQ(codeOf(record), readPermissionDenied) << (record != nullptr ? record->getPublicText() : "");
    EXPECT_EQ(record->getPublicText(), "No permission to read the file: " + audio.getFullPathName().toStdString());
    EXPECT_TRUE(m_handler->m_project.hasNoTracks());
    EXPECT_TRUE(files().getWorkingDirectory().findChildFiles(juce::File::findFiles, true).isEmpty());
    ::chmod(audio.getFullPathName().toRawUTF8(), 0644);
}
