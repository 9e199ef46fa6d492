#include "AudioTestFiles.h"
#include "ProjectFileHandlerFixture.h"

#include "Components/ProjectHandling/Lock/VxProjectDataLock.h"
#include "Components/ProjectHandling/VxAddFile.h"
#include "Infrastructure/Lifecycle/VxProjectSampleRate.h"
#include "Infrastructure/ThreadPool/VxComponent_ThreadPool.h"
#include "Utilities/VxUuid.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using Quorvin::Test::ProjectFileHandlerFixture;

namespace
{
constexpr int notEnoughMemory = 154;
// Far more frames than the process may hold under the limit the tests set: 25,000,000 frames take 190 MB.
constexpr int framesBeyondTheLimit = 25000000;
constexpr rlim_t addressSpaceMargin = 128 * 1024 * 1024;

// A silent 16-bit stereo WAV file of that many frames, written by python.
const char* silentWavScript = "import struct\n"
                              "def silent_wav_header(frames):\n"
                              "    data = frames * 4\n"
                              "    return (b'RIFF' + struct.pack('<I', 36 + data) + b'WAVEfmt ' +\n"
                              "            struct.pack('<IHHIIHH', 16, 1, 2, 44100, 176400, 4, 16) +\n"
                              "            b'data' + struct.pack('<I', data))\n";

class VxAvailableMemoryTest : public ProjectFileHandlerFixture
{
protected:
    void SetUp() override
    {
        ProjectFileHandlerFixture::SetUp();
        VX::Lifecycle::clearProjectSampleRate();
        m_thread_pool.create();
        files().createWorkingDirectory();
    }

    void TearDown() override
    {
        m_thread_pool.destroy();
        ProjectFileHandlerFixture::TearDown();
    }

    // Runs the action in a child process whose address space ends a little above what it has mapped, as a
    // process under a memory limit has it; answers what the child wrote as its outcome.
    std::string outcomeUnderMemoryLimit(const std::function<std::string()>& action)
    {
        const auto outcomeFile = m_root.getChildFile("outcome.txt");
        outcomeFile.deleteFile();
        const pid_t child = ::fork();
        if (child == 0)
        {
            std::string outcome = "no outcome";
            try
            {
                rlimit limit{};
                std::ifstream status("/proc/self/status");
                std::string line;
                while (std::getline(status, line))
                    if (line.rfind("VmSize:", 0) == 0)
                        limit.rlim_cur = limit.rlim_max = std::stoull(line.substr(7)) * 1024 + addressSpaceMargin;
                ::setrlimit(RLIMIT_AS, &limit);
                outcome = action();
            }
            catch (const std::exception& exception)
            {
                outcome = std::string("exception: ") + exception.what();
            }
            catch (...)
            {
                outcome = "unknown exception";
            }
            std::ofstream(outcomeFile.getFullPathName().toStdString()) << outcome;
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
        return outcomeFile.loadFileAsString().toStdString();
    }

    static std::string describeRecord(const ErrorDataPtr& record)
    {
        return record == nullptr ? std::string("no error")
                                 : std::to_string(record->getErrorCode()) + ": " + record->getPublicText();
    }

    VX::ThreadPool::VxComponent_ThreadPool m_thread_pool;
};
} // namespace

// A bundle of a few hundred kilobytes whose track declares more samples than can be held is refused before its
// master file is unpacked, naming the bundle and the track, and leaves no working folder.
TEST_F(VxAvailableMemoryTest, ABundleWhoseTracksCannotBeHeldIsRefusedNamingTheTrackBeforeItsMasterIsUnpacked)
{
    ASSERT_TRUE(VX::Lifecycle::setProjectSampleRate(44100.0));
    const auto folder = files().getWorkingDirectory();
    const auto master = VX::Util::VxUuid::createRandom().toString() + ".wav";
    AudioTestFiles::makeNoise(folder.getChildFile(master), 44100, 2, 16, 100);
    m_handler->m_project.getSideRef(0).addTrack(VX::Data::VxTrack(master, "Long Silence", 0, 100));
    writeProjectFiles();
    // The documents as written, the track and its side made as long as the silent master the bundle holds.
    const auto bundle = m_root.getChildFile("Silence.quorvin");
    const auto made = AudioTestFiles::runTool(
        {"/usr/bin/python3", "-c",
         juce::String(silentWavScript) +
             "import json, os, sys, zipfile\n"
             "folder, frames = sys.argv[2], int(sys.argv[3])\n"
             "z = zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED)\n"
             "for name in ('settings.json', 'metadata.json'):\n"
             "    z.write(os.path.join(folder, name), name)\n"
             "data = json.load(open(os.path.join(folder, 'data.json')))\n"
             "side = data['sides'][0]\n"
             "side['metadata']['AudioSampleCount'] = frames\n"
             "side['tracks'][0]['SampleCount'] = frames\n"
             "z.writestr('data.json', json.dumps(data, indent=4))\n"
             "with z.open(sys.argv[4], 'w') as f:\n"
             "    f.write(silent_wav_header(frames))\n"
             "    for _ in range(frames * 4 // (1 << 20)):\n"
             "        f.write(bytes(1 << 20))\n"
             "    f.write(bytes(frames * 4 % (1 << 20)))\n"
             // Silence deflates nearly as densely as deflate can: the padding keeps the bundle's size beyond any
             // doubt that its entries' sizes can be true.
             "import random\n"
             "z.writestr(zipfile.ZipInfo('padding'), random.Random(3).randbytes(400000))\n",
         bundle.getFullPathName(), folder.getFullPathName(), juce::String(framesBeyondTheLimit), master});
    ASSERT_EQ(made.exitCode, 0) << made.output;
    files().resetWorkingDirectory();
    const auto workingFolder = files().getWorkingDirectory();

    const auto outcome = outcomeUnderMemoryLimit([&] {
        const auto unzipped = raisedBy([&] { files().unzipProjectBundle(bundle); });
        if (unzipped != nullptr)
            return "unzip: " + describeRecord(unzipped);
        const auto record = readProjectFiles();
        return describeRecord(record) + (workingFolder.exists() ? " | working folder kept" : "");
    });

    const auto expectedStart = std::to_string(notEnoughMemory) + ": Not enough memory to open " +
                               bundle.getFullPathName().toStdString() +
                               " (side A, track \"Long Silence\"): 191 MB are needed, but only ";
    EXPECT_EQ(outcome.rfind(expectedStart, 0), 0u) << outcome;
    EXPECT_EQ(outcome.find("working folder kept"), std::string::npos) << outcome;
}
