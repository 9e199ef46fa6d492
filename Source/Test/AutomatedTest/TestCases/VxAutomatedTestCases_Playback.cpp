/*
 * Exercises playhead positioning and playback on projects built from each data set; it does not
 * compare positions or sound with expected values. testPlayhead fills two sides and has
 * sweepPlayhead set positions on each, reading the project data under a read lock and moving the
 * playhead in a blocking main-thread task. testPlayback then starts and stops playback on plain,
 * replaced and groove-bearing projects, with the output muted throughout. Its commands build on
 * each other's project, so their order matters.
 */
#include "Test/AutomatedTest/TestCases/VxAutomatedTestCases_Playback.h"

#include "Components/AudioController/VxIAudioController.h"
#include "Components/ProjectData/Sides/VxSide.h"
#include "Components/ProjectHandling/Lock/VxProjectDataLock.h"
#include "Infrastructure/Logging/VxLogging.h"
#include "Infrastructure/Threading/VxMainThreadTask.h"
#include "Test/AutomatedTest/TestCommands/VxTestCommandAddFiles.h"
#include "Test/AutomatedTest/TestCommands/VxTestCommandAddSide.h"
#include "Test/AutomatedTest/TestCommands/VxTestCommandGenerateGroove.h"
#include "Test/AutomatedTest/TestCommands/VxTestCommandNewProject.h"
#include "Test/AutomatedTest/TestCommands/VxTestCommandSaveProject.h"
#include "Test/AutomatedTest/TestCommands/VxTestCommandTogglePlayback.h"
#include "Test/AutomatedTest/TestPrePostSteps.h"
#include "Test/AutomatedTest/VxAutomatedTestCaseExecutor.h"
#include "Test/AutomatedTest/VxAutomatedTestHelper.h"
#include "Test/AutomatedTest/VxTestExecutionParameters.h"
#include "Util/StringConcatCustom.h"
#include "Utilities/VxAssertUtils.h"

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <exception>
#include <utility>

namespace VX::Test::AutomatedTest
{
namespace
{
constexpr int playbackShortPlayMs = 1000;
constexpr int playbackLongPlayMs = 2000;
constexpr int playbackRandomPauseBaseMs = 100;
constexpr int playbackRandomPauseSpreadMs = 200;

// Mutes the output for as long as it lives. Unmuting on every way out keeps a test that fails from leaving
// the application silent.
class PlaybackTestMute
{
public:
    // Keeps only a reference, so the helper must outlive this object.
    explicit PlaybackTestMute(VxAutomatedTestHelper& helper) : m_helper(helper) { m_helper.setMuted(true); }

    ~PlaybackTestMute()
    {
        // Destructors are noexcept by default: an exception leaving this one would end the
        // process, even while a failed test is already unwinding. It is logged instead.
        try
        {
            m_helper.setMuted(false);
        }
        catch (...)
        {
            StringConcatCustom text;
            text.appendCString("The audio output could not be unmuted after the playback test.");
            logMessage(LogLevelDebug, VxLogCategory::Test, text);
        }
    }

    // A copy would unmute the output at its own end, while the first object should still keep it
    // silent.
    PlaybackTestMute(const PlaybackTestMute&) = delete;
    PlaybackTestMute& operator=(const PlaybackTestMute&) = delete;

private:
    VxAutomatedTestHelper& m_helper;
};

int playbackRandomPauseMs()
{
    // The remainder lies between 0 and 199, so the pause is 100 to 299 ms.
    return playbackRandomPauseBaseMs + std::rand() % playbackRandomPauseSpreadMs;
}

int playbackSideSampleCount(int sideIndex, const VxSourceLocationInfo& location)
{
    // The read lock is held until the count has been read and ends with the return, so callers do
    // not carry it into their next step.
    ProjectHandling::VxProjectDataLock lock(ProjectHandling::LockFlags::AccessRead, location);
    const auto access = lock.getAccess();
    // getCurrentSide follows this index, so it has to be set first.
    access.setCurrentSideIndex(sideIndex);
    return access.getCurrentSide().getMetadata().m_audio_sample_count.get();
}
} // namespace

VxAutomatedTestCases_Playback::VxAutomatedTestCases_Playback() : VxAutomatedTestCasesBase(TestCasesId::Playback)
{
}

VxAutomatedTestCases_Playback::~VxAutomatedTestCases_Playback() = default;

void VxAutomatedTestCases_Playback::runTestCases(std::shared_ptr<VxTestExecutionParameters> parameters)
{
    const auto run = std::move(parameters);
    VX_PRECONDITION(run != nullptr);
    if (run == nullptr)
        return;
    for (const auto& data : run->m_test_data_sets)
    {
        testPlayhead(data);
        testPlayback(data);
    }
}

void VxAutomatedTestCases_Playback::testPlayhead(Util::VxTestingDataFiles data)
{
    // Handed on to the sweep, so its locks and tasks name this test case as their place of origin.
    const auto location = VX_SOURCE_LOCATION();
    TestPrePostSteps steps(*this, location);
    const auto files = data.getFiles();
    m_executor->runTest<VxTestCommandAddFiles>(files);
    m_executor->runTest<VxTestCommandAddSide>();
    m_executor->runTest<VxTestCommandAddFiles>(files);

    auto* controller = m_helper->getAudioController();
    VX_PRECONDITION(controller != nullptr);
    // Without a controller only the sweep is left out; the post-step still runs.
    if (controller != nullptr)
        sweepPlayhead(*controller, m_helper->getNumSides(), location);
}

void VxAutomatedTestCases_Playback::sweepPlayhead(VxIAudioController& controller, int sideCount,
                                                  const VxSourceLocationInfo& location)
{
    // Runs from the last side to the first, so two sides give 1, then 0; a count of zero does
    // nothing.
    for (int side = sideCount - 1; side >= 0; --side)
    {
        // Read before the blocking task starts, so this thread does not hold the read lock while
        // it waits for the message thread, which could otherwise get stuck if it needed write
        // access.
        const int sampleCount = playbackSideSampleCount(side, location);
        // The audio controller belongs to the message thread; one task keeps the positions of a side together.
        Threading::VxMainThreadTask::callBlocking(location, [&controller, sampleCount] {
            // Starts at 1, which gives the end of the side and avoids a division by zero. With
            // 1000000 samples the positions are 1000000, 500000, 333333 and so on towards the
            // start, fractions cut off.
            for (int divisor = 1; divisor <= playheadDivisors; ++divisor)
                controller.setPlayheadPosition(static_cast<int>(static_cast<double>(sampleCount) / divisor));
        });
    }
}

void VxAutomatedTestCases_Playback::testPlayback(Util::VxTestingDataFiles data)
{
    TestPrePostSteps steps(*this, VX_SOURCE_LOCATION());
    // Declared after the steps object and so destroyed before it: the output is audible again when
    // the post-step runs.
    PlaybackTestMute mute(*m_helper);
    const auto files = data.getFiles();

    m_executor->runTest<VxTestCommandNewProject>();
    m_executor->runTest<VxTestCommandAddFiles>(files);
    m_executor->runTest<VxTestCommandTogglePlayback>();
    juce::Thread::sleep(playbackLongPlayMs);
    m_executor->runTest<VxTestCommandTogglePlayback>();
    m_executor->runTest<VxTestCommandNewProject>();

    // Playback is not switched off in these rounds; the new project arrives one second after the
    // start and may have to replace a project that is still playing.
    for (int round = 0; round < 5; ++round)
    {
        m_executor->runTest<VxTestCommandAddFiles>(files);
        m_executor->runTest<VxTestCommandTogglePlayback>();
        juce::Thread::sleep(playbackShortPlayMs);
        m_executor->runTest<VxTestCommandNewProject>();
    }

    m_executor->runTest<VxTestCommandAddFiles>(files);
    // From here on playback runs on a project with a generated groove, unlike the rounds above.
    m_executor->runTest<VxTestCommandGenerateGroove>();
    m_executor->runTest<VxTestCommandSaveProject>(VxAutomatedTestHelper::getTestProjectFile());
    m_executor->runTest<VxTestCommandTogglePlayback>();
    juce::Thread::sleep(playbackLongPlayMs);
    m_executor->runTest<VxTestCommandTogglePlayback>();

    // No new project comes first, so the files are added to the project that already has tracks
    // and a groove.
    m_executor->runTest<VxTestCommandAddFiles>(files);
    // Forty toggles with random pauses take about 4 to 12 seconds. The number is even, so playback
    // ends in the state in which the loop found it.
    for (int round = 0; round < 20; ++round)
        for (int toggle = 0; toggle < 2; ++toggle)
        {
            juce::Thread::sleep(playbackRandomPauseMs());
            m_executor->runTest<VxTestCommandTogglePlayback>();
        }
}
} // namespace VX::Test::AutomatedTest
