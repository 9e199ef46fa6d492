/*
 * Runs the commands of the automated tests against the application that the fixture sets up, and
 * checks what they leave behind: the track titles of each side, the project's flags, the state of
 * the state machine and the lines in the log. A test hands a lambda to runOnTestThread and
 * compares the returned error code with NotSet, which stands for a run without an error. Inside
 * the lambda the commands run one after another, so each one works on the result of those before
 * it. Tests that count or order log lines clear m_log first, or lines from the set-up would be
 * counted too.
 */
#include "TestCommandsFixture.h"

#include "Components/ProjectHandling/VxIProjectState.h"
#include "Components/ProjectHandling/VxProjectStateFlag.h"
#include "Infrastructure/ConfigManagement/VxConfigItemTypes.h"
#include "Infrastructure/StateMachine/StateMachineClient.h"
#include "Infrastructure/StateMachine/VxIStateMachine.h"
#include "Support/ProjectLockHolder.h"
#include "Support/ScopedEnvironmentValue.h"
#include "Support/WaitUntil.h"
#include "Test/AutomatedTest/TestCommands/VxTestCommandAddSide.h"
#include "Test/AutomatedTest/TestCommands/VxTestCommandAddSides.h"
#include "Test/AutomatedTest/TestCommands/VxTestCommandDeleteTrack.h"
#include "Test/AutomatedTest/TestCommands/VxTestCommandGenerateGroove.h"
#include "Test/AutomatedTest/TestCommands/VxTestCommandShuffleTracks.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>
#include <vector>

namespace
{
using Quorvin::Test::TestCommandsFixture;
using VX::ErrorHandling::ErrorCode;
namespace Commands = VX::Test::AutomatedTest;

using Titles = std::vector<std::vector<std::string>>;

class VxTestCommandsTests : public TestCommandsFixture
{
protected:
    // Side 0 with the tracks a and b, side 1 with c.
    void buildTwoSides()
    {
        // The titles expected below are the names given here. The files are made before the run
        // and captured by reference, which holds because runOnTestThread returns only with the
        // result.
        const auto a = makeWav("a");
        const auto b = makeWav("b");
        const auto c = makeWav("c");
        // ASSERT_EQ may be used only in a function returning void, so the layout is checked here
        // and nothing is handed back to the test.
        ASSERT_EQ(runOnTestThread([&] {
                      Executor executor;
                      executor.runTest<Commands::VxTestCommandAddFiles>(juce::Array<juce::File>{a, b});
                      // The order decides the layout: files go to the last side, so a and b must
                      // be added before the new side exists, and c after it.
                      executor.runTest<Commands::VxTestCommandAddSide>();
                      executor.runTest<Commands::VxTestCommandAddFiles>(c);
                  }),
                  ErrorCode::NotSet);
        // The outer list holds the sides, the inner ones their tracks. The extra parentheses keep
        // the macro from splitting the braces at their commas.
        ASSERT_EQ(trackTitles(), (Titles{{"a", "b"}, {"c"}}));
    }
};

// One unsaved project meets two answers to the save question. The first must leave it untouched,
// so that the second still has something to replace.
TEST_F(VxTestCommandsTests, NewProjectThroughTheCommandFollowsTheSaveAnswer)
{
    buildTwoSides();

    // With answer 0 the command gives up the new project. That counts as a normal end, not as an
    // error, and both sides keep their tracks.
    m_mock->setSaveProjectAnswer(0);
    EXPECT_EQ(runOnTestThread([] { Executor().runTest<Commands::VxTestCommandNewProject>(1); }), ErrorCode::NotSet);
    EXPECT_EQ(trackTitles(), (Titles{{"a", "b"}, {"c"}}));

    // With answer 2 the new project replaces the old one although that was never saved. The
    // expected value is a list of one empty list: one side without tracks.
    m_mock->setSaveProjectAnswer(2);
    EXPECT_EQ(runOnTestThread([] { Executor().runTest<Commands::VxTestCommandNewProject>(1); }), ErrorCode::NotSet);
    EXPECT_EQ(trackTitles(), (Titles{{}}));
}

// Called without an argument, the command replaces the unsaved project although no answer to a
// save question is set up here.
TEST_F(VxTestCommandsTests, NewProjectByTheEventLeavesOneEmptySavedSide)
{
    buildTwoSides();
    EXPECT_EQ(runOnTestThread([] { Executor().runTest<Commands::VxTestCommandNewProject>(); }), ErrorCode::NotSet);
    EXPECT_EQ(trackTitles(), (Titles{{}}));
    // An empty new project has nothing to lose, so it must count as saved. Other tests use this to
    // get back to a saved start.
    EXPECT_TRUE(m_helper->isProjectSaved());
}

TEST_F(VxTestCommandsTests, SaveProjectWithoutAFileWritesTheTestProjectIntoTheTemporaryFolder)
{
    const auto tmp = m_folder.getChildFile("tmp");
    ASSERT_TRUE(tmp.createDirectory());
    Quorvin::Test::ScopedEnvironmentValue temp("TEMP", "");
    // The string is declared before the guard that gets its c_str(), so the pointer stays valid
    // until the guard is gone.
    const std::string tmpPath = tmp.getFullPathName().toStdString();
    Quorvin::Test::ScopedEnvironmentValue tmpValue("TMP", tmpPath.c_str());
    const auto wav = makeWav("saved");

    EXPECT_EQ(runOnTestThread([&] {
                  Executor executor;
                  executor.runTest<Commands::VxTestCommandAddFiles>(wav);
                  // Without a file argument the command has to find both folder and name by
                  // itself. The folder was made just now inside the test's own, so a file found
                  // there comes from this run.
                  executor.runTest<Commands::VxTestCommandSaveProject>();
              }),
              ErrorCode::NotSet);
    EXPECT_TRUE(tmp.getChildFile("TestProject.quorvin").existsAsFile());
}

// Mode 2 posts the load event; mode 1 runs the open command, whose dialog the mock answers with the file.
TEST_F(VxTestCommandsTests, LoadProjectByEventAndByCommandBringsTheSavedTracksBack)
{
    buildTwoSides();
    const auto project = m_folder.getChildFile("Loaded.quorvin");
    ASSERT_EQ(runOnTestThread([&] { Executor().runTest<Commands::VxTestCommandSaveProject>(project); }),
              ErrorCode::NotSet);
    ASSERT_TRUE(project.existsAsFile());

    // Both ways of loading read the same file, which is written once, ahead of the loop.
    for (const int mode : {2, 1})
    {
        SCOPED_TRACE(mode);
        EXPECT_EQ(runOnTestThread([&] {
                      Executor executor;
                      // The project is emptied first. Otherwise the old tracks would still be
                      // there and the titles would match even if nothing had been loaded.
                      executor.runTest<Commands::VxTestCommandNewProject>();
                      // Mode 2 is left out of the call on purpose of coverage: this branch uses
                      // the command without its mode argument, the other one passes the mode.
                      if (mode == 2)
                          executor.runTest<Commands::VxTestCommandLoadProject>(project);
                      else
                          executor.runTest<Commands::VxTestCommandLoadProject>(project, mode);
                  }),
                  ErrorCode::NotSet);
        EXPECT_EQ(trackTitles(), (Titles{{"a", "b"}, {"c"}}));
    }
}

// Loading a project saved with its groove queues the groove's rebuild behind the load: the load has ended only
// once that has run, or the next check would find the machine in GrooveProcessing.
TEST_F(VxTestCommandsTests, LoadingAProjectWithItsGrooveEndsOnceTheGrooveIsRebuilt)
{
    const auto wav = makeWav("loaded groove");
    const auto project = m_folder.getChildFile("LoadedGroove.quorvin");
    ASSERT_EQ(runOnTestThread([&] {
                  Executor executor;
                  executor.runTest<Commands::VxTestCommandAddFiles>(wav);
                  // The groove has to exist before the project is saved, or the file would not
                  // carry it and loading would queue no rebuild.
                  executor.runTest<Commands::VxTestCommandGenerateGroove>();
                  executor.runTest<Commands::VxTestCommandSaveProject>(project);
              }),
              ErrorCode::NotSet);
    const auto* state = InterfaceManager::getTypedInterface<VX::ProjectHandling::VxIProjectState>();
    auto* machine = InterfaceManager::getTypedInterface<VX::StateMachine::VxIStateMachine>();
    for (const int mode : {2, 1})
    {
        SCOPED_TRACE(mode);
        // Both values are taken inside the run, directly after the load command returns. Read
        // after the run, they could look right merely because the rebuild had finished in the
        // meantime.
        bool grooveThere = false;
        bool stable = false;
        EXPECT_EQ(runOnTestThread([&] {
                      Executor executor;
                      executor.runTest<Commands::VxTestCommandNewProject>();
                      executor.runTest<Commands::VxTestCommandLoadProject>(project, mode);
                      grooveThere = state->isFlagSet(VX::ProjectHandling::VxProjectStateFlag::HasGrooveData);
                      // The state alone is not enough, as the machine may show DiscLayout while
                      // the rebuild is still queued. The event counter is therefore asked as well.
                      stable = m_helper->getCurrentState() == StateMachineClient::StateId::DiscLayout
                               && !machine->compareEventCounter(true);
                  }),
                  ErrorCode::NotSet);
        EXPECT_TRUE(grooveThere);
        EXPECT_TRUE(stable);
        // Rebuilding the groove of a loaded project must not mark it as changed, unlike generating
        // one by command, which clears the flag.
        EXPECT_TRUE(state->isFlagSet(VX::ProjectHandling::VxProjectStateFlag::IsSaved));
    }
}

TEST_F(VxTestCommandsTests, GenerateGrooveBuildsTheGrooveOfASavedProjectAndLeavesItUnsaved)
{
    const auto wav = makeWav("groove");
    const auto project = m_folder.getChildFile("Groove.quorvin");
    EXPECT_EQ(runOnTestThread([&] {
                  Executor executor;
                  executor.runTest<Commands::VxTestCommandAddFiles>(wav);
                  executor.runTest<Commands::VxTestCommandSaveProject>(project);
                  // The save comes before the groove here, so the cleared IsSaved flag below can
                  // only be due to the groove command.
                  executor.runTest<Commands::VxTestCommandGenerateGroove>();
              }),
              ErrorCode::NotSet);
    const auto* state = InterfaceManager::getTypedInterface<VX::ProjectHandling::VxIProjectState>();
    EXPECT_TRUE(state->isFlagSet(VX::ProjectHandling::VxProjectStateFlag::HasGrooveData));
    EXPECT_FALSE(state->isFlagSet(VX::ProjectHandling::VxProjectStateFlag::IsSaved));
}

TEST_F(VxTestCommandsTests, AddFilesAppendsTheListInOrderToTheLastSide)
{
    buildTwoSides();
    const auto d = makeWav("d");
    const auto e = makeWav("e");
    const auto f = makeWav("f");
    // Three files in one command show that the order of the list is kept: c stays in front on side
    // 1 and d, e, f follow. Side 0 must not change.
    EXPECT_EQ(runOnTestThread([&] {
                  Executor().runTest<Commands::VxTestCommandAddFiles>(juce::Array<juce::File>{d, e, f});
              }),
              ErrorCode::NotSet);
    EXPECT_EQ(trackTitles(), (Titles{{"a", "b"}, {"c", "d", "e", "f"}}));
}

TEST_F(VxTestCommandsTests, AddSidesPostsOneAddSidePerAllowedSideEachAfterTheLast)
{
    const auto* maximum = VX::Config::getConfigItem<VX::Config::VxConfigItemId::MaxSideCount>();
    ASSERT_NE(maximum, nullptr);
    // The counts below are written for a maximum of four, so another configured value stops the
    // test here with a clear reason.
    ASSERT_EQ(maximum->get(), 4);
    m_log.clear();
    EXPECT_EQ(runOnTestThread([] { Executor().runTest<Commands::VxTestCommandAddSides>(); }), ErrorCode::NotSet);
    // Events and sides are checked separately: four invoked actions do not yet prove that the
    // project ended up with four sides.
    EXPECT_EQ(linesContaining("Invoking event action for <AddSide>"), 4U);
    EXPECT_EQ(m_helper->getNumSides(), 4);
}

TEST_F(VxTestCommandsTests, DeleteTrackSelectsTheTrackBeforeRemovingIt)
{
    buildTwoSides();
    m_log.clear();
    // The arguments are side and track, both counted from zero: side 0, track 1 is b, so a is left
    // on its side.
    EXPECT_EQ(runOnTestThread([] { Executor().runTest<Commands::VxTestCommandDeleteTrack>(0, 1); }),
              ErrorCode::NotSet);
    EXPECT_EQ(trackTitles(), (Titles{{"a"}, {"c"}}));
    const int selected = firstLineContaining("Type : Track Side : 0 Track : 1");
    const int removed = firstLineContaining("Side/Track:0/1");
    // A negative index means that no line matched. Without these two checks a missing selection
    // line would still count as earlier than the removal.
    ASSERT_GE(selected, 0);
    ASSERT_GE(removed, 0);
    EXPECT_LT(selected, removed);
}

// A stop request (the shutdown's) that comes while a command's work runs ends the command's wait, and the
// command then checks nothing of that work: it has not ended, and a check would report a failure that is none.
TEST_F(VxTestCommandsTests, ACommandStoppedWhileItsWorkRunsChecksNothingOfThatWork)
{
    using StateId = Commands::VxAutomatedTestHelper::StateId;
    const auto wav = makeWav("a");
    // Pairs a command with the name that SCOPED_TRACE prints, so a failure tells which of the
    // commands it belongs to.
    struct Case
    {
        const char* name;
        std::function<void()> command;
    };
    // Both check that the project is unsaved afterwards, which it is not before their work has ended.
    const std::vector<Case> cases{
        {"add files", [&wav] { Executor().runTest<Commands::VxTestCommandAddFiles>(wav); }},
        {"add a side", [] { Executor().runTest<Commands::VxTestCommandAddSide>(); }},
    };
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.name);
        // Each case needs a saved project at its start, or the unsaved flag checked at its end
        // would say nothing about the command's work.
        ASSERT_TRUE(m_helper->isProjectSaved());
        m_log.clear();
        {
            // The work waits for the project while another thread writes it; the stop comes once it runs.
            const Quorvin::Test::ProjectLockHolder writer(VX::ProjectHandling::LockFlags::AccessWrite);
            auto* machine = InterfaceManager::getTypedInterface<VX::StateMachine::VxIStateMachine>();
            // The stop has to come from a thread of its own, because this one is held in
            // runOnTestThread until the command ends. The poll waits until the machine has taken
            // up the work, so that the request does not come too early, and it is limited to 60
            // seconds.
            std::thread stopper([machine] {
                Quorvin::Test::pollUntil([machine] { return machine->compareEventCounter(false); },
                                         std::chrono::seconds(60));
                Commands::VxAutomatedTests::setStopRequested(true);
            });
            // The write lock is still held while the command returns, so its work cannot have
            // ended. What ended the wait is the stop request.
            EXPECT_EQ(runOnTestThread(testCase.command), ErrorCode::NotSet);
            // The thread is joined inside the block, before the lock is released.
            stopper.join();
        }
        EXPECT_EQ(linesContaining("Failed check"), 0U);
        // With the lock gone the work can finish, and settle waits for that. The stop request is
        // taken back only afterwards, in time for the next command, which has to wait for its work
        // again.
        ASSERT_TRUE(settle());
        Commands::VxAutomatedTests::setStopRequested(false);
        EXPECT_EQ(m_helper->getCurrentState(), StateId::DiscLayout) << "the work went on and ended";
        EXPECT_FALSE(m_helper->isProjectSaved());
        // Gives the next case the saved, empty project that its first check asks for.
        ASSERT_EQ(runOnTestThread([] { Executor().runTest<Commands::VxTestCommandNewProject>(2); }), ErrorCode::NotSet);
    }
}

// The shuffle draws from the unseeded runtime generator; these tests seed it and put back its start state.
class VxTestCommandShuffleTests : public VxTestCommandsTests
{
protected:
    void TearDown() override
    {
        // The C standard gives rand() the sequence of srand(1) as long as no seed was set, so seed
        // 1 is the start state that later tests expect.
        std::srand(1);
        VxTestCommandsTests::TearDown();
    }
};

// No seed is set here, since the checks hold for whatever is drawn: one move per track, no target
// on side 1, and the same three tracks afterwards.
TEST_F(VxTestCommandShuffleTests, OnOneSideEveryMoveStaysOnSideZero)
{
    const auto a = makeWav("a");
    const auto b = makeWav("b");
    const auto c = makeWav("c");
    m_log.clear();
    EXPECT_EQ(runOnTestThread([&] {
                  Executor executor;
                  executor.runTest<Commands::VxTestCommandAddFiles>(juce::Array<juce::File>{a, b, c});
                  executor.runTest<Commands::VxTestCommandShuffleTracks>();
              }),
              ErrorCode::NotSet);
    EXPECT_EQ(linesContaining("Invoking event action for <MoveTracks>"), 3U);
    EXPECT_EQ(linesContaining(" --> 1/"), 0U);
    auto titles = trackTitles();
    // The number of sides is asserted before titles[0] is used. The tracks are then sorted,
    // because their order after the shuffle is random.
    ASSERT_EQ(titles.size(), 1U);
    std::sort(titles[0].begin(), titles[0].end());
    EXPECT_EQ(titles[0], (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(VxTestCommandShuffleTests, WithoutTracksNothingIsMoved)
{
    m_log.clear();
    EXPECT_EQ(runOnTestThread([] { Executor().runTest<Commands::VxTestCommandShuffleTracks>(); }), ErrorCode::NotSet);
    // The brackets matter: the finishing line below names MoveTracks without them, so it is not
    // counted here. That line shows that the command ran to its end and did not just fail to
    // start.
    EXPECT_EQ(linesContaining("<MoveTracks>"), 0U);
    EXPECT_EQ(linesContaining("Done executing test (count:1) : MoveTracks"), 1U);
}

// Side 0 keeps a track, so that no side empties and disappears: the first move goes to the empty side 1,
// the second back to side 0, where one track is left.
TEST_F(VxTestCommandShuffleTests, ATrackMovedOntoAnEmptySideGoesToPositionZero)
{
    const auto a = makeWav("a");
    const auto b = makeWav("b");
    ASSERT_EQ(runOnTestThread([&] {
                  Executor executor;
                  executor.runTest<Commands::VxTestCommandAddFiles>(juce::Array<juce::File>{a, b});
                  executor.runTest<Commands::VxTestCommandAddSide>();
              }),
              ErrorCode::NotSet);
    ASSERT_EQ(trackTitles(), (Titles{{"a", "b"}, {}}));
    // A seed whose first draw is even sends the first move to side 1.
    unsigned seed = 1;
    // The seed is searched for at run time because the numbers behind a seed differ between
    // runtime libraries.
    for (;; ++seed)
    {
        std::srand(seed);
        if (std::rand() % 2 == 0)
            break;
    }
    // The trial draw has used up the first number. Seeding again puts it back, so the command
    // draws that same even number first.
    std::srand(seed);
    m_log.clear();
    EXPECT_EQ(runOnTestThread([] { Executor().runTest<Commands::VxTestCommandShuffleTracks>(); }), ErrorCode::NotSet);
    // Traced from {a, b} and {}: the first move takes a from 0/0 to 1/0, which leaves {b} and {a}.
    // The second takes b from 0/0 to 0/0, so the layout stays as it is.
    EXPECT_EQ(linesContaining("Side/Track:0/0 --> 1/0"), 1U);
    EXPECT_EQ(linesContaining("Side/Track:0/0 --> 0/0"), 1U);
    EXPECT_EQ(trackTitles(), (Titles{{"b"}, {"a"}}));
}
} // namespace
