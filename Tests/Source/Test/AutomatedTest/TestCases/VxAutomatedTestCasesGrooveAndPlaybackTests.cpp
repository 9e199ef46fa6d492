/*
 * Drives the playback and groove test-case groups with a recording audio controller in place of a
 * real one and checks what reaches that controller, the project data and the log. Each test sends
 * its work to a test-run thread through runOnTestThread and compares the error code it gets back,
 * with NotSet meaning that nothing was thrown. The recorder is written during the run and read
 * afterwards from the test body, so one mutex guards both of its lists. State that outlives a
 * test, such as the nesting count and the status line's test name, is reset by a scope object even
 * when an assertion leaves the test early.
 */
#include "../TestCommandsFixture.h"

#include "Components/AudioController/VxIAudioController.h"
#include "Components/ProjectData/Sides/VxSide.h"
#include "Components/ProjectHandling/Lock/VxProjectDataLock.h"
#include "Infrastructure/ErrorHandler/ErrorCode.h"
#include "Test/AutomatedTest/TestCases/VxAutomatedTestCases_GrooveProcessing.h"
#include "Test/AutomatedTest/TestCases/VxAutomatedTestCases_Playback.h"
#include "Test/AutomatedTest/TestCommands/VxTestCommandAddSide.h"
#include "Test/AutomatedTest/VxAutomatedTestCasesBase.h"
#include "Test/AutomatedTest/VxAutomatedTests.h"
#include "Test/AutomatedTest/VxTestExecutionParameters.h"
#include "Test/AutomatedTest/VxTestStatus.h"
#include "Test/Utilities/VxTestingDataFiles.h"
#include "Support/AudioControllerStandIn.h"

#include <juce_events/juce_events.h>

#include <memory>
#include <mutex>
#include <vector>

namespace
{
using Quorvin::Test::TestCommandsFixture;
using VX::ErrorHandling::ErrorCode;
namespace AutomatedTest = VX::Test::AutomatedTest;
namespace PH = VX::ProjectHandling;

// An audio controller that records the playhead moves and mute switches made on it, with the thread and
// the project-data lock seen at each move.
class PlayheadRecordingAudioController : public Quorvin::Test::AudioControllerStandIn
{
public:
    struct Move
    {
        int position;
        bool onMessageThread;
        bool projectDataLocked;
    };

    void setMute(bool mute) override
    {
        const std::lock_guard guard(m_lock);
        m_mute_switches.push_back(mute);
    }
    bool isMuted() override
    {
        // The latest switch decides, and a controller that was never switched counts as unmuted.
        // The empty check has to come first, since back() on an empty vector is undefined.
        const std::lock_guard guard(m_lock);
        return !m_mute_switches.empty() && m_mute_switches.back();
    }
    void setPlayheadPosition(int sample) override
    {
        // Thread and lock state are sampled inside the call, so they describe the caller at the
        // moment of the move. An access type other than Unknown counts as a held project-data
        // lock.
        const std::lock_guard guard(m_lock);
        m_moves.push_back({sample, juce::MessageManager::getInstance()->isThisTheMessageThread(),
                           PH::VxProjectDataLock::getCurrentAccessType() != PH::AccessType::Unknown});
    }
    std::vector<Move> moves() const
    {
        // Returns a copy, so the caller can walk the list without holding the mutex.
        const std::lock_guard guard(m_lock);
        return m_moves;
    }
    std::vector<bool> muteSwitches() const
    {
        const std::lock_guard guard(m_lock);
        return m_mute_switches;
    }

private:
    // Mutable because the const getters lock it too.
    mutable std::mutex m_lock;
    std::vector<Move> m_moves;
    std::vector<bool> m_mute_switches;
};

// The playback group working through a helper of the test's choosing.
class PlaybackGroupWithHelper : public AutomatedTest::VxAutomatedTestCases_Playback
{
public:
    explicit PlaybackGroupWithHelper(std::shared_ptr<AutomatedTest::VxAutomatedTestHelper> helper)
    {
        // The member belongs to the base class, so it can only be assigned in the body, not in the
        // initialiser list.
        m_helper = std::move(helper);
    }
};

// What a test case's pre-step leaves in the process, the nesting count and the status line's test name, goes
// back to a new process's values however the test ends.
class PlaybackTestCaseStateReset
{
public:
    // Has to be spelled out: declaring the deleted copy constructor suppresses the implicit
    // default one.
    PlaybackTestCaseStateReset() = default;
    ~PlaybackTestCaseStateReset()
    {
        AutomatedTest::VxAutomatedTestCasesBase::resetNestingCount();
        AutomatedTest::setTestStatusTestName("");
    }
    PlaybackTestCaseStateReset(const PlaybackTestCaseStateReset&) = delete;
    PlaybackTestCaseStateReset& operator=(const PlaybackTestCaseStateReset&) = delete;
};

// A data set that only fills the parameter: the stop request ends the playback test at its first
// step.
VX::Test::Util::VxTestingDataFiles unusedPlaybackDataSet()
{
    return {"Unused", VX::Test::Util::VxTestingDataFiles::AudioTestTracks, "Unused", {"unused.wav"}};
}

class GrooveAndPlaybackTestCasesTest : public TestCommandsFixture
{
protected:
    // Sets the sample count of each side, from side 0 on.
    static void setSideSampleCounts(const std::vector<int>& counts)
    {
        PH::VxProjectDataLock lock(PH::LockFlags::AccessWrite, VX_SOURCE_LOCATION());
        auto& sides = lock.getAccess().getProjectData().getSides();
        // Checked before the loop, because more counts than sides would index past the end.
        ASSERT_EQ(sides.size(), counts.size());
        for (std::size_t index = 0; index < counts.size(); ++index)
            sides[index].getMetadata().m_audio_sample_count.set(counts[index], 0, 0);
    }

    static int currentSideIndex()
    {
        PH::VxProjectDataLock lock(PH::LockFlags::AccessRead, VX_SOURCE_LOCATION());
        return lock.getAccess().getCurrentSideIndex();
    }

    static void makeCurrentSide(int index)
    {
        PH::VxProjectDataLock lock(PH::LockFlags::AccessWrite, VX_SOURCE_LOCATION());
        lock.getAccess().setCurrentSideIndex(index);
    }
};

// Two sides with 99 divisors each give the 198 moves. The sides are told apart by their sample
// counts, 1000 for side 0 and none for side 1.
TEST_F(GrooveAndPlaybackTestCasesTest, ThePlayheadSweepRunsFromTheLastSideDownThroughItsCountDividedByOneTo99)
{
    ASSERT_EQ(runOnTestThread([] { Executor().runTest<AutomatedTest::VxTestCommandAddSide>(); }), ErrorCode::NotSet);
    ASSERT_EQ(m_helper->getNumSides(), 2);
    setSideSampleCounts({1000, 0});
    // Starts on the last side, so that finding side 0 current at the end proves the sweep changed
    // the side itself.
    makeCurrentSide(1);

    PlayheadRecordingAudioController controller;
    EXPECT_EQ(runOnTestThread([&controller] {
                  AutomatedTest::VxAutomatedTestCases_Playback::sweepPlayhead(controller, 2, VX_SOURCE_LOCATION());
              }),
              ErrorCode::NotSet);

    const auto moves = controller.moves();
    ASSERT_EQ(moves.size(), 198u);
    // Side 1 first: a side without samples gets 99 positions of 0.
    for (std::size_t index = 0; index < 99; ++index)
        EXPECT_EQ(moves[index].position, 0) << index;
    // Then side 0: 1000 / i, truncated.
    struct Expected
    {
        int divisor;
        int position;
    };
    // Side 1 fills indices 0 to 98, so divisor d of side 0 sits at 98 + d: divisor 1 at 99 and
    // divisor 99 at 197. Divisors 98 and 99 both truncate to 10 (10.2 and 10.1).
    for (const auto& expected : {Expected{1, 1000}, Expected{2, 500}, Expected{3, 333}, Expected{6, 166},
                                 Expected{7, 142}, Expected{98, 10}, Expected{99, 10}})
        EXPECT_EQ(moves[98 + static_cast<std::size_t>(expected.divisor)].position, expected.position)
            << expected.divisor;
    // Starts at 100 because index 99 is side 0's first move: its 1000 follows side 1's last 0 and
    // would break the falling order.
    for (std::size_t index = 100; index < moves.size(); ++index)
        EXPECT_LE(moves[index].position, moves[index - 1].position) << index;
    // The sweep is called on the test-run thread, yet each move must arrive on the message thread
    // and with no project-data lock held there.
    for (const auto& move : moves)
    {
        EXPECT_TRUE(move.onMessageThread);
        EXPECT_FALSE(move.projectDataLocked);
    }
    EXPECT_EQ(currentSideIndex(), 0);
}

TEST_F(GrooveAndPlaybackTestCasesTest, APlaybackTestLeftByAnExceptionUnmutesTheOutput)
{
    // Declared first and therefore destroyed last, after the group and the helper are gone.
    PlaybackTestCaseStateReset testCaseStateReset;
    PlayheadRecordingAudioController controller;
    std::shared_ptr<AutomatedTest::VxAutomatedTestHelper> helper;
    {
        // The registration lasts only while the helper is constructed. The switches recorded later
        // show that the controller is still reached after the registration has been undone, so it
        // must outlive the helper and the group.
        Quorvin::Test::ScopedTestInterface<VxIAudioController> scoped(controller);
        helper = std::make_shared<AutomatedTest::VxAutomatedTestHelper>();
    }
    PlaybackGroupWithHelper group(helper);
    const auto outer = VX_SOURCE_LOCATION();

    // Inside an outer test case the pre-step starts no new project, so the stop request meets the playback
    // test's first step, after it has muted the output.
    ASSERT_EQ(runOnTestThread([&group, &outer] { group.preSteps(outer); }), ErrorCode::NotSet);
    AutomatedTest::VxAutomatedTests::setStopRequested(true);
    EXPECT_EQ(runOnTestThread([&group] { group.testPlayback(unusedPlaybackDataSet()); }),
              ErrorCode::Test::FlowControl_TestsStopped);
    // Exactly one mute followed by one unmute: the exception path must neither skip the unmuting
    // nor repeat it.
    EXPECT_EQ(controller.muteSwitches(), (std::vector<bool>{true, false}));
    EXPECT_FALSE(controller.isMuted());

    // Withdrawn before the outer post-step, which has to run through to bring the nesting count
    // back to 0.
    AutomatedTest::VxAutomatedTests::setStopRequested(false);
    EXPECT_EQ(runOnTestThread([&group, &outer] { group.postSteps(outer); }), ErrorCode::NotSet);
    EXPECT_EQ(AutomatedTest::VxAutomatedTestCasesBase::getNestingCount(), 0);
    helper.reset();
}

TEST_F(GrooveAndPlaybackTestCasesTest, AnEmptyListOfDataSetsRunsNoTestCaseAndLogsNothing)
{
    AutomatedTest::VxAutomatedTestCases_GrooveProcessing groove;
    AutomatedTest::VxAutomatedTestCases_Playback playback;
    for (AutomatedTest::VxAutomatedTestCasesBase* group :
         std::vector<AutomatedTest::VxAutomatedTestCasesBase*>{&groove, &playback})
    {
        auto parameters = std::make_shared<AutomatedTest::VxTestExecutionParameters>(AutomatedTest::TestType::CustomTest);
        parameters->m_test_data_sets.clear();
        // Cleared for each group, so that lines logged for the first cannot count against the
        // second.
        m_log.clear();
        EXPECT_EQ(runOnTestThread([group, parameters] { group->runTestCases(parameters); }), ErrorCode::NotSet);
        const int id = static_cast<int>(group->getTestCasesId());
        for (const char* text : {"Test audio data", "Initialising for test", "executing test"})
            EXPECT_EQ(linesContaining(text), 0u) << id << ": " << text;
    }
}
} // namespace
