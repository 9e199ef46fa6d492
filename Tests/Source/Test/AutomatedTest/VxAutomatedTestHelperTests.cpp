/*
 * Exercises the helper that automated tests use to send events, wait for the state machine and the
 * message thread, build projects and locate their files. Calls that wait run inside onRunner,
 * while the messages they wait for arrive on the message thread. Waits draw on a budget set with
 * setWaitBudget, which tests lower where they expect a wait to run out. Failures are read through
 * errorCodeOf, where -1 is the result expected of a call that raises no error. The last two tests
 * need no fixture, as they only look at paths derived from environment variables.
 */
#include "AutomatedTestHelperFixture.h"

#include "Source/Components/FileHandlers/AudioTestFiles.h"
#include "Source/Test/Utilities/TestDataRootGuard.h"
#include "Support/HeldAsynchronousPost.h"
#include "Support/ScopedEnvironmentValue.h"

#include "Components/ProjectData/Tracks/VxTrack.h"
#include "Infrastructure/ErrorHandler/ErrorCode.h"
#include "Infrastructure/StateMachine/VxIStateMachine.h"
#include "Infrastructure/StateMachine/VxStateMachineEvents.h"
#include "StateMachine/VxEvent.h"
#include "Infrastructure/ThreadPool/VxThreadPoolApplicationMessages.h"
#include "Test/AutomatedTest/VxAutomatedTests.h"
#include "Test/AutomatedTest/VxTestStatus.h"
#include "Test/Mockups/VxUserInteractionMock.h"
#include "Test/Utilities/VxTestingDataSets.h"
#include "UserInterface/Command/VxICommandHandler.h"
#include "Utilities/VxFile.h"
#include "Support/RegexText.h"

#include <gmock/gmock.h>

#include <climits>
#include <set>
#include <stdexcept>
#include <utility>

using Quorvin::Test::AutomatedTestHelperFixture;
using VX::Test::AutomatedTest::VxAutomatedTestHelper;
using VX::Test::Util::VxTestingDataFiles;

namespace
{
constexpr int helperTestFailedCode = VX::ErrorHandling::ErrorCode::Test::AutomatedTestFailed;
constexpr int helperFileNotFoundCode = VX::ErrorHandling::ErrorCode::File::NotFound;

// Counts the status lines that reach the message thread.
class HelperStatusLineCounter
{
public:
    // The handler knows the receiver by its address, so the destructor has to unregister it before
    // the object goes. Copying is deleted because a copy would unregister an address that was not
    // registered.
    HelperStatusLineCounter() { VxMessageHandler::registerMessageCallback(this, &HelperStatusLineCounter::onLine); }
    ~HelperStatusLineCounter() { VxMessageHandler::unregisterReceiver(this); }
    HelperStatusLineCounter(const HelperStatusLineCounter&) = delete;
    HelperStatusLineCounter& operator=(const HelperStatusLineCounter&) = delete;

    // Atomic, because the message thread increments it while the test reads it from the runner.
    std::atomic<int> lines{0};

private:
    void onLine(const VxMessageUpdateStatusInfo&) { ++lines; }
};

// Counts the deliveries of a message id that only its test posts.
using HelperOrderMessage = VxMessageEmpty<VxMessageId::UnitTestId1, 1>;
class HelperOrderMessageCounter
{
public:
    HelperOrderMessageCounter()
    {
        VxMessageHandler::registerMessageCallback(this, &HelperOrderMessageCounter::onMessage);
    }
    ~HelperOrderMessageCounter() { VxMessageHandler::unregisterReceiver(this); }
    HelperOrderMessageCounter(const HelperOrderMessageCounter&) = delete;
    HelperOrderMessageCounter& operator=(const HelperOrderMessageCounter&) = delete;

    // Atomic for the same reason: tests poll it from the runner while deliveries are still coming
    // in.
    std::atomic<int> delivered{0};

private:
    void onMessage(const HelperOrderMessage&) { ++delivered; }
};

// An event whose processing fails before the machine can tell its secondary listeners.
class HelperFailingEvent : public Ostrel::Lib::StateMachine::StateEvent
{
public:
    // An id of a real event, so only the throwing toString sets this event apart from an ordinary
    // one.
    std::int32_t getId() const override { return static_cast<std::int32_t>(StateMachineClient::EventId::ClearGroove); }
    std::string toString() const override { throw std::runtime_error("event cannot be described"); }
};
// Puts a recorded last event back after a test fed the helper transitions of its own.
class HelperLastEventRestorer : public Ostrel::Lib::StateMachine::StateEvent
{
public:
    // The id is chosen at run time, which VxEvent cannot do because it takes its id as a template
    // argument.
    explicit HelperLastEventRestorer(StateMachineClient::EventId event) : m_event(event) {}
    std::int32_t getId() const override { return static_cast<std::int32_t>(m_event); }
    std::string toString() const override { return "restore"; }

private:
    StateMachineClient::EventId m_event;
};
} // namespace

// A fatal assertion inside these helper methods ends only the method itself. The calling test goes
// on, with the failure recorded.
class VxAutomatedTestHelperTest : public AutomatedTestHelperFixture
{
protected:
    // Posts the files as tracks of the last side and waits until the machine is back in DiscLayout, idle.
    void addTracksToLastSide(const juce::Array<juce::File>& files)
    {
        ASSERT_TRUE(m_helper->sendEventAndWait<VxEventAddTracks>(files, -1, -1));
        waitUntilSettled();
    }

    // A new project has a working folder for the tracks' files.
    void startNewProject()
    {
        // sendEventAndWait covers the processing of the event itself; the work it sets off can
        // finish later, hence the second wait.
        ASSERT_TRUE(m_helper->sendEventAndWait<VxEvent<9>>());
        waitUntilSettled();
    }

    void waitUntilSettled()
    {
        auto* machine = InterfaceManager::getTypedInterface<VX::StateMachine::VxIStateMachine>();
        // The condition describes a busy machine, and the wait goes on while either part holds.
        // The state alone would not do, because an event that is posted but not yet processed
        // still leaves the machine in DiscLayout.
        ASSERT_TRUE(m_helper->waitWhile(10, [this, machine] {
            return machine->compareEventCounter(true) || m_helper->getCurrentState() != StateId::DiscLayout;
        }));
    }

    juce::File makeAudio(const juce::String& name)
    {
        const auto file = m_folder.getChildFile(name);
        AudioTestFiles::makeNoise(file, 48000, 2, 24, 24000);
        return file;
    }
};

TEST_F(VxAutomatedTestHelperTest, WaitsCountTheirIntervalsAgainstTheirLimit)
{
    onRunner([this] {
        ASSERT_EQ(m_helper->getCurrentState(), StateId::DiscLayout);
        const EventId last = m_helper->getLastEvent();
        // Has to differ from the last event, so that the lists below start with an entry that does
        // not match. If the last event is ClearGroove, AddSide is taken instead.
        const EventId other = last == EventId::ClearGroove ? EventId::AddSide : EventId::ClearGroove;

        struct Case
        {
            const char* name;
            int budget;
            std::function<bool()> wait;
            bool expected;
        };
        const std::vector<Case> cases = {
            {"current state, no time", 1000, [&] { return m_helper->waitForState(StateId::DiscLayout, 0, 10); }, false},
            {"current state", 1000, [&] { return m_helper->waitForState(StateId::DiscLayout, 1, 10); }, true},
            {"other state", 1000, [&] { return m_helper->waitForState(StateId::TracksProcessing, 30, 10); }, false},
            {"last event", 1000, [&] { return m_helper->waitForEvent(last, 1, 10); }, true},
            // Every listed state counts 10 ms, matched or not; a match in the pass that spends the budget is late.
            {"match in the pass that spends the budget", 30,
             [&] {
                 // The second of the three states matches, but the pass still costs 3 x 10 = 30
                 // ms. A budget of 30 is then used up and the match is refused, while 31 leaves 1
                 // ms and the same match counts.
                 return m_helper->waitForStates(
                     {StateId::GrooveProcessing, StateId::DiscLayout, StateId::TracksProcessing});
             },
             false},
            {"match within the budget", 31,
             [&] {
                 return m_helper->waitForStates(
                     {StateId::GrooveProcessing, StateId::DiscLayout, StateId::TracksProcessing});
             },
             true},
            {"no listed state", 60,
             [&] { return m_helper->waitForStates({StateId::GrooveProcessing, StateId::TracksProcessing}); }, false},
            {"disc layout", 11, [&] { return m_helper->waitForDiscLayout(); }, true},
            {"event in the pass that spends the budget", 20, [&] { return m_helper->waitForEvents({other, last}, 10); },
             false},
            {"event within the budget", 21, [&] { return m_helper->waitForEvents({other, last}, 10); }, true},
        };
        for (const auto& testCase : cases)
        {
            // The budget stays on the helper between calls, so each case sets its own before it
            // waits.
            m_helper->setWaitBudget(testCase.budget);
            EXPECT_EQ(testCase.wait(), testCase.expected) << testCase.name;
        }
    });
}

TEST_F(VxAutomatedTestHelperTest, AnEventThatLaterOnesFollowedAtOnceIsStillSeenOnceTheMachineIsBackInDiscLayout)
{
    onRunner([this] {
        ASSERT_EQ(m_helper->getCurrentState(), StateId::DiscLayout);
        const EventId lastBefore = m_helper->getLastEvent();
        // Calls the helper's listener method directly, so the real machine does not move. The
        // event argument serves only to give the type; a new object of that type is what the
        // helper receives.
        const auto exitWith = [this](StateId state, auto event) {
            m_helper->StateExit(state, std::make_shared<decltype(event)>());
        };
        using NewProjectEvent = Ostrel::Lib::StateMachine::VxEvent<static_cast<int>(EventId::NewProject)>;
        using FinishEvent = Ostrel::Lib::StateMachine::VxEvent<static_cast<int>(EventId::ProjectProcessingDidFinish)>;
        // Several waits below are expected to fail, and a small budget makes them end soon.
        m_helper->setWaitBudget(50);

        // Marks the point from which transitions count. It has to be taken before the first exit
        // is fed in, or the new project would lie before the mark.
        const auto before = m_helper->getTransitionCount();
        exitWith(StateId::DiscLayout, NewProjectEvent{});
        m_helper->StateEntry(StateId::ProjectProcessing, nullptr);
        EXPECT_FALSE(m_helper->waitForEventThenDiscLayout(EventId::NewProject, before)) << "still processing";
        exitWith(StateId::ProjectProcessing, FinishEvent{});
        m_helper->StateEntry(StateId::DiscLayout, nullptr);

        // The whole new project ran between two polls: the last event no longer shows it, the transitions do.
        EXPECT_FALSE(m_helper->waitForEvent(EventId::NewProject, 30, 10));
        // With the old mark, the exit with NewProject lies after it and the state is DiscLayout
        // again, so both conditions hold. The next call takes a fresh mark, after which there is
        // no such exit, and fails.
        EXPECT_TRUE(m_helper->waitForEventThenDiscLayout(EventId::NewProject, before));
        EXPECT_FALSE(m_helper->waitForEventThenDiscLayout(EventId::NewProject, m_helper->getTransitionCount()))
            << "an earlier new project does not count for a later action";
        EXPECT_FALSE(m_helper->waitForEventThenDiscLayout(EventId::LoadProject, before));

        // The fed events replaced the helper's last event, so the recorded one is fed back as one
        // more exit. Nothing is fed back if it was Invalid.
        if (lastBefore != EventId::Invalid)
            m_helper->StateExit(StateId::DiscLayout, std::make_shared<HelperLastEventRestorer>(lastBefore));
        // The exit above has to be followed by an entry, so that the helper ends the test with
        // DiscLayout as its current state.
        m_helper->StateEntry(StateId::DiscLayout, nullptr);
    });
}

TEST_F(VxAutomatedTestHelperTest, WaitWhileEndsWhenTheConditionTurnsFalseWithinTheBudget)
{
    struct Case
    {
        int falseAtEvaluation; // 0: never
        bool expected;
        int evaluations;
    };
    // Budget 30 ms in steps of 10: the evaluations come at 0, 10, 20 and 30 ms.
    const std::vector<Case> cases = {{1, true, 1}, {3, true, 3}, {4, false, 4}, {0, false, 4}};
    onRunner([&] {
        m_helper->setWaitBudget(30);
        for (const auto& testCase : cases)
        {
            int evaluations = 0;
            const bool result = m_helper->waitWhile(10, [&] {
                ++evaluations;
                // With falseAtEvaluation 3 the calls give true, true, false, and the wait succeeds
                // at 20 ms. With 4 the condition turns false at 30 ms, when the budget is already
                // spent, so the wait evaluates it a fourth time and still fails.
                return testCase.falseAtEvaluation == 0 || evaluations < testCase.falseAtEvaluation;
            });
            EXPECT_EQ(result, testCase.expected) << "false at evaluation " << testCase.falseAtEvaluation;
            EXPECT_EQ(evaluations, testCase.evaluations) << "false at evaluation " << testCase.falseAtEvaluation;
        }
    });
}

TEST_F(VxAutomatedTestHelperTest, WaitsThatCouldNeverEndFailTheTest)
{
    // Time is counted per listed entry and per interval. An empty list or a zero interval would
    // add nothing, and a negative interval would subtract, so the budget could not run out. The
    // helper has to raise an error instead of starting such a wait.
    const std::vector<std::pair<const char*, std::function<void()>>> cases = {
        {"no states", [this] { m_helper->waitForStates({}); }},
        {"no events", [this] { m_helper->waitForEvents({}, 10); }},
        {"events without interval", [this] { m_helper->waitForEvents({EventId::AddSide}, 0); }},
        {"state without interval", [this] { m_helper->waitForState(StateId::TracksProcessing, 100, 0); }},
        {"event with negative interval", [this] { m_helper->waitForEvent(EventId::AddSide, 100, -10); }},
        {"condition without interval", [this] { m_helper->waitWhile(0, [] { return true; }); }},
    };
    onRunner([&] {
        for (const auto& [name, call] : cases)
            EXPECT_EQ(errorCodeOf(call), helperTestFailedCode) << name;
    });
}

TEST_F(VxAutomatedTestHelperTest, AStopRequestEndsEveryWaitAndASpentBudgetFailsTheUnboundedOnes)
{
    // None of these can be fulfilled while the machine idles, so a return shows that the stop
    // request was noticed. INT_MAX is a time limit in the "state" entry, but a message or event
    // number in the last two, far beyond what the test posts.
    const std::vector<std::pair<const char*, std::function<bool()>>> waits = {
        {"condition", [this] { return m_helper->waitWhile(10, [] { return true; }); }},
        {"states", [this] { return m_helper->waitForStates({StateId::TracksProcessing}); }},
        {"events", [this] { return m_helper->waitForEvents({EventId::ExportProject}, 10); }},
        {"state", [this] { return m_helper->waitForState(StateId::TracksProcessing, INT_MAX, 10); }},
        {"delivery", [this] { return m_helper->waitForMessageDelivered(INT_MAX); }},
        {"processing", [this] { return m_helper->waitForEventProcessed(INT_MAX); }},
    };
    onRunner([&] {
        // A stopped wait returns false without raising an error, unlike the spent budgets at the
        // end of this test.
        m_helper->requestStop();
        for (const auto& [name, wait] : waits)
            EXPECT_FALSE(wait()) << name;
        // The request stays set until it is cleared. Left on, it would hide whether the static
        // flag used next works by itself.
        m_helper->clearStopRequest();

        // The stop request of the test runs ends them the same way.
        VX::Test::AutomatedTest::VxAutomatedTests::setStopRequested(true);
        for (const auto& [name, wait] : waits)
            EXPECT_FALSE(wait()) << "run stopped: " << name;
        VX::Test::AutomatedTest::VxAutomatedTests::setStopRequested(false);

        // These two calls take a number to wait for and no time limit, so only the budget can end
        // them. They report the spent budget as an error, because a plain false is what a stop
        // request gives.
        m_helper->setWaitBudget(200);
        EXPECT_EQ(errorCodeOf([this] { m_helper->waitForMessageDelivered(INT_MAX); }), helperTestFailedCode);
        EXPECT_EQ(errorCodeOf([this] { m_helper->waitForEventProcessed(INT_MAX); }), helperTestFailedCode);
    });
}

TEST_F(VxAutomatedTestHelperTest, SendEventAndWaitReturnsOnceItsOwnAddSideIsProcessed)
{
    onRunner([this] {
        const int sides = m_helper->getNumSides();
        // The second round shows that the wait is tied to its own event: a wait satisfied by the
        // first event could return before the count reaches sides + 2.
        for (int round = 1; round <= 2; ++round)
        {
            ASSERT_TRUE(m_helper->sendEventAndWait<VxEvent<3>>());
            // The side is added inside the processing itself: no other wait is needed to see it.
            EXPECT_EQ(m_helper->getNumSides(), sides + round);
        }
        // The side is there at once, but the track processing that follows ends with an event of
        // its own, which has to arrive before the last event is checked.
        waitUntilSettled();
        EXPECT_EQ(m_helper->getLastEvent(), EventId::TracksProcessingDidFinish);
        EXPECT_EQ(m_helper->getCurrentState(), StateId::DiscLayout);
    });
}

TEST_F(VxAutomatedTestHelperTest, AnEventWhoseProcessingFailsDoesNotHangTheWait)
{
    onRunner([this] {
        // The exception comes before the secondary listeners are told, so a wait that relied on
        // them alone would not end. True means that the event was dealt with, not that it
        // succeeded.
        EXPECT_TRUE(m_helper->sendEventAndWait<HelperFailingEvent>());
        // The machine goes on with the next event.
        const int sides = m_helper->getNumSides();
        ASSERT_TRUE(m_helper->sendEventAndWait<VxEvent<3>>());
        EXPECT_EQ(m_helper->getNumSides(), sides + 1);
    });
    // The failure was reported like any other.
    EXPECT_GE(m_user->boxes, 1);
}

TEST_F(VxAutomatedTestHelperTest, WaitForPendingMessagesReturnsAfterTheMessagesPostedBefore)
{
    // Registered before the runner starts, so that the first post is counted too.
    HelperStatusLineCounter counter;
    onRunner([&] {
        for (int post = 0; post < 3; ++post)
            VX::Test::AutomatedTest::clearTestStatus();
        // The exact count is checked right after this wait, without polling: all three lines must
        // have arrived by the time it returns.
        ASSERT_TRUE(m_helper->waitForPendingMessages());
        EXPECT_EQ(counter.lines.load(), 3);
    });
}

TEST_F(VxAutomatedTestHelperTest, WaitsForDeliveryHoldUntilEveryEarlierPostHasArrived)
{
    HelperOrderMessageCounter counter;
    const auto post = [] {
        return static_cast<std::int32_t>(VxMessageHandler::postMessageAsync(new HelperOrderMessage()));
    };
    onRunner([&] {
        // Declared outside the inner block because it is waited for again after the held post has
        // gone.
        std::int32_t later = 0;
        {
            Quorvin::Test::HeldAsynchronousPost held(post);
            // The post already has its number here but is not delivered yet, so the next post gets
            // ahead of it.
            const auto earlier = held.sendId();
            ASSERT_GT(earlier, 0);
            later = post();
            // Makes sure of the reversed order before the real checks: one delivery has arrived,
            // and it can only be the later post.
            ASSERT_TRUE(m_helper->waitWhile(5, [&] { return counter.delivered < 1; })) << "the later post overtook";

            // The earlier post is still on its way, whatever arrived after it.
            m_helper->setWaitBudget(300);
            EXPECT_EQ(errorCodeOf([&] { m_helper->waitForMessageDelivered(earlier); }), helperTestFailedCode);
            EXPECT_EQ(errorCodeOf([&] { m_helper->waitForPendingMessages(); }), helperTestFailedCode);
            // The short budget was for the two expected failures; the waits that follow have to
            // succeed and get the default time back.
            m_helper->setWaitBudget(Helper::defaultWaitBudgetMs);

            held.release();
            // Both deliveries have to be in before the block ends, so that the checks below start
            // from a state where the earlier post came last.
            ASSERT_TRUE(m_helper->waitWhile(5, [&] { return counter.delivered < 2; }));
        }
        // Delivered last, the earlier post must not keep a wait for the later one going.
        EXPECT_EQ(errorCodeOf([&] { EXPECT_TRUE(m_helper->waitForMessageDelivered(later)); }), -1);
        EXPECT_EQ(errorCodeOf([&] { EXPECT_TRUE(m_helper->waitForPendingMessages()); }), -1);
    });
}

TEST_F(VxAutomatedTestHelperTest, ExecuteCommandHandsAnEnabledCommandToTheMessageThreadAndFailsOtherwise)
{
    auto* commands = InterfaceManager::getTypedInterface<VX::UI::VxICommandHandler>();
    ASSERT_FALSE(commands->isCommandEnabled(VX::UI::ProjectGenerate)) << "an empty project has no groove to make";
    onRunner([&] {
        // A second side makes the effect of the new project visible: the count falls from 2 to 1.
        ASSERT_TRUE(m_helper->sendEventAndWait<VxEvent<3>>());
        waitUntilSettled();
        ASSERT_EQ(m_helper->getNumSides(), 2);

        ASSERT_TRUE(m_helper->executeCommand(VX::UI::ProjectNew));
        // The command is only handed over when executeCommand returns. The message thread has to
        // run it first, and the machine then has to finish the new project, so both waits are
        // needed, in this order.
        ASSERT_TRUE(m_helper->waitForPendingMessages());
        waitUntilSettled();
        EXPECT_EQ(m_helper->getNumSides(), 1);

        // The project is empty again, so the command is disabled. The lower budget limits any
        // waiting the call does before it gives up.
        m_helper->setWaitBudget(500);
        EXPECT_EQ(errorCodeOf([this] { m_helper->executeCommand(VX::UI::ProjectGenerate); }), helperTestFailedCode);
    });
}

TEST_F(VxAutomatedTestHelperTest, ProjectsAreBuiltSideBySideAndWalkedTrackByTrack)
{
    const auto first = makeAudio("first.wav");
    const auto second = makeAudio("second.wav");
    const auto third = makeAudio("third.wav");
    // The data set below names its files relative to the test data root, so the guard has to stay
    // alive while the set is in use.
    const TestDataRootGuard root(m_folder.getFullPathName().toStdString());
    const VxTestingDataFiles twoFiles("two", VxTestingDataFiles::TestDataRoot, "", {"first.wav", "second.wav"});
    switchTestingOn();
    onRunner([&] {
        startNewProject();
        // Both files go onto each of the two sides, which makes 2 x 2 = 4 tracks; the third file,
        // added to the last side, makes 5.
        m_helper->addFilesToSides(twoFiles, 2);
        EXPECT_EQ(m_helper->getNumSides(), 2);
        EXPECT_EQ(m_helper->getNumFiles(0), 2);
        EXPECT_EQ(m_helper->getNumFiles(1), 2);
        addTracksToLastSide({third});
        EXPECT_EQ(m_helper->getNumFilesOfAllSides(), 5);

        std::vector<std::pair<int, int>> pairs;
        std::vector<juce::String> names;
        {
            // The walk hands out references to the tracks of the project, so the lock is held
            // around it and released at the end of the block.
            VX::ProjectHandling::VxProjectDataLock lock(VX::ProjectHandling::LockFlags::AccessWrite,
                                                        VX_SOURCE_LOCATION());
            m_helper->forEachTrack([&](int side, int track, VX::Data::VxTrack&) { pairs.emplace_back(side, track); });
        }
        // The track number runs on across the sides and does not restart: side 0 holds tracks 0
        // and 1, and side 1 begins with track 2.
        EXPECT_THAT(pairs, testing::ElementsAre(std::pair{0, 0}, std::pair{0, 1}, std::pair{1, 2}, std::pair{1, 3},
                                                std::pair{1, 4}));
    });
}

TEST_F(VxAutomatedTestHelperTest, FilesThatAddNoTrackFailInsteadOfBeingTriedAgain)
{
    const TestDataRootGuard root(m_folder.getFullPathName().toStdString());
    // The named file is not created, so adding it cannot produce a track.
    const VxTestingDataFiles missing("missing", VxTestingDataFiles::TestDataRoot, "", {"missing.wav"});
    switchTestingOn();
    onRunner([&] {
        startNewProject();
        EXPECT_EQ(errorCodeOf([&] { m_helper->addFilesToSides(missing, 1); }), helperTestFailedCode);
    });
    EXPECT_EQ(m_helper->getNumFilesOfAllSides(), 0);
}

TEST_F(VxAutomatedTestHelperTest, CreateProjectFileSavesAOneTrackProjectAndPutsTheSaveAnswerBack)
{
    // Project files are made in the folder that TEMP names, which puts them into the folder of
    // this test.
    const Quorvin::Test::ScopedEnvironmentValue temp("TEMP", m_folder.getFullPathName().toRawUTF8());
    const auto audio = makeAudio("tone.wav");
    auto* mock = m_helper->getTestManager()->getUserInteractionMock();
    ASSERT_NE(mock, nullptr);
    // Set to a known value up front, so that the last check can tell whether the helper restored
    // what it found.
    mock->setSaveProjectAnswer(1);
    juce::File project;
    // Starts as the value for no error, so the check below also fails if the second attempt is not
    // reached.
    int failure = -1;
    switchTestingOn();
    onRunner([&] {
        startNewProject();
        project = m_helper->createProjectFile(audio);
        // No project file can be made below a file.
        const Quorvin::Test::ScopedEnvironmentValue notAFolder("TEMP", audio.getFullPathName().toRawUTF8());
        failure = errorCodeOf([&] { m_helper->createProjectFile(audio); });
    });
    EXPECT_EQ(project.getParentDirectory(), m_folder);
    EXPECT_TRUE(project.existsAsFile());
    // The second attempt added its track to the same project before its save failed.
    EXPECT_EQ(m_helper->getNumFilesOfAllSides(), 2);
    // Also after the second project failed.
    EXPECT_EQ(failure, helperTestFailedCode);
    // One save succeeded and one failed by now, so this covers the restoring on both paths.
    EXPECT_EQ(mock->getSaveProjectAnswer(), 1);
}

TEST_F(VxAutomatedTestHelperTest, CheckTestFilesStopsAtTheFirstListedFileThatIsNoFile)
{
    namespace TestData = VX::Test::Util::TestData;
    // With the root redirected, the listed sets resolve to paths below the test folder, and the
    // files can be created and deleted there.
    const TestDataRootGuard root(m_folder.getFullPathName().toStdString());
    std::vector<juce::File> listed;
    for (const auto* list : {&TestData::musicList, &TestData::projectList})
        for (const auto& set : *list)
            for (const auto& file : set.getFiles())
                listed.push_back(file);
    // Guarantees that index 2 and the last entry are different positions, as the second half of
    // the test relies on both.
    ASSERT_GT(listed.size(), 3u);
    for (const auto& file : listed)
        ASSERT_TRUE(file.create().wasOk()) << file.getFullPathName();
    EXPECT_EQ(errorCodeOf([] { VxAutomatedTestHelper::CheckTestFiles(); }), -1);

    // A directory in place of a file, and a later file missing: only the directory is reported.
    const auto directory = listed[2];
    ASSERT_TRUE(directory.deleteFile());
    ASSERT_TRUE(directory.createDirectory());
    ASSERT_TRUE(listed.back().deleteFile());
    // Drops the lines logged so far, so that the count below belongs to the second check alone.
    m_log.clear();
    EXPECT_EQ(errorCodeOf([] { VxAutomatedTestHelper::CheckTestFiles(); }), helperFileNotFoundCode);
    const std::string line = "Test file not found : " + directory.getFullPathName().toStdString();
    EXPECT_TRUE(m_log.contains(line));
    int reported = 0;
    for (const auto& text : m_log.texts())
        reported += text.find("Test file not found : ") != std::string::npos ? 1 : 0;
    // Two entries are bad, so a check that went on after the first would log two lines.
    EXPECT_EQ(reported, 1);
}

TEST_F(VxAutomatedTestHelperTest, TheTestDataFolderCheckAsksNobodyWhenItNeedsNoAnswerOrNobodyCanGiveIt)
{
    // A question to the user would open a window, so an unchanged number of desktop components
    // shows that nobody was asked.
    const auto windowsBefore = juce::Desktop::getInstance().getNumComponents();
    {
        // The folder exists, so the check has nothing to ask. The guard sits in its own block so
        // that it is gone before the next root is set.
        const TestDataRootGuard root(m_folder.getFullPathName().toStdString());
        EXPECT_EQ(errorCodeOf([] { VxAutomatedTestHelper::checkAndSetCloudFolderIfNeeded(); }), -1);
    }
    const auto missing = m_folder.getChildFile("missing").getFullPathName().toStdString();
    const TestDataRootGuard root(missing);
    EXPECT_EQ(errorCodeOf([] { VxAutomatedTestHelper::checkAndSetCloudFolderIfNeeded(true); }), helperFileNotFoundCode);
    // Comes before the count, so that a window opened with a delay would still be noticed.
    settle();
    EXPECT_EQ(juce::Desktop::getInstance().getNumComponents(), windowsBefore);
    // The failed check must not replace the configured folder with another one.
    EXPECT_EQ(VxTestingDataFiles::getTestDataFolder(), missing);
}

TEST(VxAutomatedTestHelperFiles, TheTemporaryFolderComesFromTheFirstUsableVariable)
{
    using Quorvin::Test::ScopedEnvironmentValue;
    struct Case
    {
        const char* temp;
        const char* tmp;
        const char* tmpdir;
        const char* expected; // nullptr: the application's private folder
    };
    // The order is TEMP, TMP, TMPDIR. An empty value or a relative path is passed over: in the
    // last row "relative" and the empty TMP are skipped and /tmpdir/c is taken. The folders need
    // not exist, since only paths are compared.
    const std::vector<Case> cases = {
        {"/temp/a", "/tmp/b", "/tmpdir/c", "/temp/a"},
        {"", "/tmp/b", "/tmpdir/c", "/tmp/b"},
        {"", "", "/tmpdir/c", "/tmpdir/c"},
        {"relative", "", "/tmpdir/c", "/tmpdir/c"},
    };
    for (const auto& testCase : cases)
    {
        const ScopedEnvironmentValue temp("TEMP", testCase.temp);
        const ScopedEnvironmentValue tmp("TMP", testCase.tmp);
        const ScopedEnvironmentValue tmpdir("TMPDIR", testCase.tmpdir);
        EXPECT_EQ(VxAutomatedTestHelper::getTemporaryFolder().getFullPathName(), juce::String(testCase.expected))
            << testCase.temp << "," << testCase.tmp << "," << testCase.tmpdir;
        EXPECT_EQ(VxAutomatedTestHelper::getTestProjectFile(),
                  juce::File(testCase.expected).getChildFile("TestProject.quorvin"));
    }

    // With all three variables empty, the folder has to come from the application itself.
    const ScopedEnvironmentValue temp("TEMP", "");
    const ScopedEnvironmentValue tmp("TMP", "");
    const ScopedEnvironmentValue tmpdir("TMPDIR", "");
    const auto privateFolder = VxAutomatedTestHelper::getTemporaryFolder();
    EXPECT_EQ(privateFolder, VX::Util::VxFile::getTempDataDirectory());
    // An empty file object or the root folder would send project files to an unintended place, so
    // both are ruled out explicitly.
    EXPECT_NE(privateFolder, juce::File());
    EXPECT_NE(privateFolder.getFullPathName(), "/");
}

TEST(VxAutomatedTestHelperFiles, TemporaryProjectFilesAreNamedByANewUuid)
{
    const Quorvin::Test::ScopedEnvironmentValue temp("TEMP", "/temp/projects");
    // The pattern of a random UUID in lower case: the third group starts with the version digit 4,
    // and the fourth with 8, 9, a or b for the variant.
    const std::string dashedUuid("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    std::set<juce::String> names;
    for (int file = 0; file < 5; ++file)
    {
        const auto project = VxAutomatedTestHelper::createTemporaryProjectFile();
        EXPECT_EQ(project.getParentDirectory().getFullPathName(), "/temp/projects");
        EXPECT_EQ(project.getFileExtension(), ".quorvin");
        const auto name = project.getFileNameWithoutExtension();
        // 32 hexadecimal digits and 4 dashes make 36 characters.
        EXPECT_EQ(name.length(), 36);
        EXPECT_TRUE(Quorvin::Test::matchesRegex(name.toStdString(), dashedUuid)) << name;
        // The call only picks a name; creating the file is left to the caller.
        EXPECT_FALSE(project.exists());
        names.insert(name);
    }
    // A set drops duplicates, so five entries after five rounds mean that no name came twice.
    EXPECT_EQ(names.size(), 5u);
}
