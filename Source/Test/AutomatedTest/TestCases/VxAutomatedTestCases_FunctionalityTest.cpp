/*
 * Drives one long scenario per data set through the executor and compares sides, tracks, state and
 * saved flag with expected values along the way. shortTest holds the sequence, and many stages
 * build on the project the one before left, so moving a command changes the counts expected after
 * it. Commands go through m_executor and the verify methods read through m_helper, both from the
 * base class. One project file serves the whole scenario: it is saved, loaded, overwritten with
 * the generated groove and loaded again.
 */
#include "Test/AutomatedTest/TestCases/VxAutomatedTestCases_FunctionalityTest.h"

#include "Infrastructure/StateMachine/StateMachineClient.h"
#include "Test/AutomatedTest/TestCases/VxAutomatedTestCases_Presets.h"
#include "Test/AutomatedTest/TestCommands/VxTestCommandAddFiles.h"
#include "Test/AutomatedTest/TestCommands/VxTestCommandAddSide.h"
#include "Test/AutomatedTest/TestCommands/VxTestCommandAddSides.h"
#include "Test/AutomatedTest/TestCommands/VxTestCommandDeleteTrack.h"
#include "Test/AutomatedTest/TestCommands/VxTestCommandGenerateGroove.h"
#include "Test/AutomatedTest/TestCommands/VxTestCommandLoadProject.h"
#include "Test/AutomatedTest/TestCommands/VxTestCommandNewProject.h"
#include "Test/AutomatedTest/TestCommands/VxTestCommandSaveProject.h"
#include "Test/AutomatedTest/TestCommands/VxTestCommandShuffleTracks.h"
#include "Test/AutomatedTest/TestCommands/VxTestCommandStartAndCancelGrooveProcessing.h"
#include "Test/AutomatedTest/TestPrePostSteps.h"
#include "Test/AutomatedTest/VxAutomatedTestCaseExecutor.h"
#include "Test/AutomatedTest/VxAutomatedTestHelper.h"
#include "Test/AutomatedTest/VxTestExecutionParameters.h"
#include "Test/Utilities/VxTestVerify.h"
#include "Utilities/VxAssertUtils.h"

#include <algorithm>
#include <utility>

namespace VX::Test::AutomatedTest
{
namespace
{
constexpr int functionalityFirstSideTracks = 4;
// Includes the side that is there from the start, so the scenario adds three more.
constexpr int functionalitySides = 4;
} // namespace

VxAutomatedTestCases_FunctionalityTest::VxAutomatedTestCases_FunctionalityTest() : VxAutomatedTestCasesBase(TestCasesId::FunctionalityTest)
{
}

VxAutomatedTestCases_FunctionalityTest::~VxAutomatedTestCases_FunctionalityTest() = default;

void VxAutomatedTestCases_FunctionalityTest::runTestCases(std::shared_ptr<VxTestExecutionParameters> parameters)
{
    VX_PRECONDITION(parameters != nullptr);
    // Keeps the loop away from a null pointer should the precondition check let execution go on.
    if (parameters == nullptr)
        return;
    for (const auto& data : parameters->m_test_data_sets)
        shortTest(data);
    parameters.reset();
}

void VxAutomatedTestCases_FunctionalityTest::shortTest(Util::VxTestingDataFiles data)
{
    // Opened ahead of the pointer checks, so the post-step also runs when the method returns
    // early.
    TestPrePostSteps steps(*this, VxSourceLocationInfo(__FILE__, __LINE__,
                                                       "VX::Test::AutomatedTest::VxAutomatedTestCases_FunctionalityTest::shortTest"));
    VX_PRECONDITION(m_executor != nullptr && m_helper != nullptr);
    if (m_executor == nullptr || m_helper == nullptr)
        return;
    auto& executor = *m_executor;
    const juce::File projectFile = VxAutomatedTestHelper::getTestProjectFile();
    const juce::Array<juce::File> files = data.getFiles();
    // The expected counts rest on this number: a set of six files must give six tracks on one side
    // and 24 on four.
    const int fileCount = files.size();

    // Comes before the shuffle, so that the first side has at least four tracks to put in a new
    // order.
    fillFirstSide(files);
    executor.runTest<VxTestCommandAddSides>();
    executor.runTest<VxTestCommandShuffleTracks>();
    executor.runTest<VxTestCommandNewProject>();

    runPresetShortTest();

    // The counts below assume one empty side, so whatever the preset test left is cleared first.
    executor.runTest<VxTestCommandNewProject>();
    executor.runTest<VxTestCommandAddFiles>(files);
    verifyCounts(1, fileCount);
    verifyStable();
    verifySaved(false);

    // Deletes the first track every time, since the rest move up. A rising index would miss: of
    // six tracks, three are left after three deletions, and index 3 is then past the end.
    for (int deletion = 0; deletion < fileCount; ++deletion)
        executor.runTest<VxTestCommandDeleteTrack>(0, 0);
    Util::VxTestVerify::verify(m_helper->getNumFilesOfAllSides() == 0);
    // Deleting the last track must leave its side in place; the next files go there.
    Util::VxTestVerify::verify(m_helper->getNumSides() == 1);

    executor.runTest<VxTestCommandAddFiles>(files);
    // Starts at 1 because side 0 has just been filled. The files are expected to land on the side
    // added right before them, which the check of each side's tracks confirms.
    for (int side = 1; side < functionalitySides; ++side)
    {
        executor.runTest<VxTestCommandAddSide>();
        executor.runTest<VxTestCommandAddFiles>(files);
    }
    verifyCounts(functionalitySides, fileCount);
    verifySaved(false);
    executor.runTest<VxTestCommandSaveProject>(projectFile);
    verifySaved(true);
    verifyCounts(functionalitySides, fileCount);

    // Empties the application before the load, so the sides and tracks found afterwards can only
    // come from the file.
    executor.runTest<VxTestCommandNewProject>();
    executor.runTest<VxTestCommandLoadProject>(projectFile);
    verifyCounts(functionalitySides, fileCount);
    verifySaved(true);
    verifyStable();

    // The cancelled run goes first, so the full generation also shows that cancelling leaves a
    // project that can still be processed.
    executor.runTest<VxTestCommandStartAndCancelGrooveProcessing>();
    executor.runTest<VxTestCommandGenerateGroove>();
    verifyCounts(functionalitySides, fileCount);
    verifyStable();
    // The counts are unchanged, but the new groove is a change to the project, so the flag must
    // drop until the next save.
    verifySaved(false);

    executor.runTest<VxTestCommandSaveProject>(projectFile);
    verifyCounts(functionalitySides, fileCount);
    verifySaved(true);

    executor.runTest<VxTestCommandNewProject>();
    executor.runTest<VxTestCommandLoadProject>(projectFile);
    verifyCounts(functionalitySides, fileCount);
    verifySaved(true);

    executor.runTest<VxTestCommandNewProject>();
}

void VxAutomatedTestCases_FunctionalityTest::fillFirstSide(const juce::Array<juce::File>& files)
{
    VX_PRECONDITION(m_executor != nullptr && m_helper != nullptr);
    if (m_executor == nullptr || m_helper == nullptr)
        return;
    int tracks = m_helper->getNumFiles(0);
    while (tracks < functionalityFirstSideTracks)
    {
        m_executor->runTest<VxTestCommandAddFiles>(files);
        // The exchange stores the new count and returns the old one. With three files and an empty
        // side the count goes 0, 3, 6, and the loop ends after two additions; a side that already
        // has four tracks gets none.
        const int before = std::exchange(tracks, m_helper->getNumFiles(0));
        Util::VxTestVerify::verify(tracks > before);
        // A verification mode that returns from a failed check must not loop for ever either.
        if (tracks <= before)
            return;
    }
}

// The preset group's own short test, on a group object that lives for this step only; its test cases nest in
// this one.
void VxAutomatedTestCases_FunctionalityTest::runPresetShortTest()
{
    VxAutomatedTestCases_Presets presets;
    presets.shortTest();
}

void VxAutomatedTestCases_FunctionalityTest::verifyCounts(int sides, int tracksPerSide)
{
    Util::VxTestVerify::verify(m_helper->getNumFilesOfAllSides() == sides * tracksPerSide);
    // The side count first: a side that is not there has no track count to ask for.
    const int presentSides = m_helper->getNumSides();
    Util::VxTestVerify::verify(presentSides == sides);
    // Where a failed check returns, the smaller count keeps the loop on sides that exist: with
    // four expected and two present, only sides 0 and 1 are asked.
    for (int side = 0; side < std::min(sides, presentSides); ++side)
        Util::VxTestVerify::verify(m_helper->getNumFiles(side) == tracksPerSide);
}

void VxAutomatedTestCases_FunctionalityTest::verifyStable()
{
    // Reads the state once without waiting, so the command before it must already have brought the
    // application back to the disc layout.
    Util::VxTestVerify::verify(m_helper->getCurrentState() == StateMachineClient::StateId::DiscLayout);
}

void VxAutomatedTestCases_FunctionalityTest::verifySaved(bool saved)
{
    Util::VxTestVerify::verify(m_helper->isProjectSaved() == saved);
}
} // namespace VX::Test::AutomatedTest
