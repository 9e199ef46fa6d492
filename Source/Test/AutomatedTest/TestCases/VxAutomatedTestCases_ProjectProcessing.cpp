/*
 * Creates, saves, loads and discards projects through test commands and checks what becomes of the
 * open project and its file when the save question is answered with Yes, No or Cancel. A mock
 * gives the answer: each run sets it once, brings the project into four unsaved situations and
 * calls an action that triggers the question and verifies the outcome. Every action ends by
 * deleting the project file and opening a new project, on which the next situation builds. Two
 * further tests load the stored project files and take a large project through saving and loading.
 */
#include "Test/AutomatedTest/TestCases/VxAutomatedTestCases_ProjectProcessing.h"

#include "Infrastructure/Logging/VxLogging.h"
#include "Infrastructure/StateMachine/StateMachineClient.h"
#include "Test/AutomatedTest/TestCommands/VxTestCommandAddFiles.h"
#include "Test/AutomatedTest/TestCommands/VxTestCommandAddSide.h"
#include "Test/AutomatedTest/TestCommands/VxTestCommandGenerateGroove.h"
#include "Test/AutomatedTest/TestCommands/VxTestCommandLoadProject.h"
#include "Test/AutomatedTest/TestCommands/VxTestCommandNewProject.h"
#include "Test/AutomatedTest/TestCommands/VxTestCommandSaveProject.h"
#include "Test/AutomatedTest/TestPrePostSteps.h"
#include "Test/AutomatedTest/VxAutomatedTestCaseExecutor.h"
#include "Test/AutomatedTest/VxAutomatedTestHelper.h"
#include "Test/AutomatedTest/VxTestExecutionParameters.h"
#include "Test/Mockups/VxUserInteractionMock.h"
#include "Test/Utilities/VxTestVerify.h"
#include "Test/Utilities/VxTestingDataSets.h"
#include "Test/VxITestManager.h"
#include "UserInterface/Common/VxIUserInteraction.h"
#include "Utilities/VxSourceLocationInfo.h"

#include <string>
#include <utility>

namespace VX::Test::AutomatedTest
{
namespace
{
// The mock takes its answers as plain integers, so the enum values are converted once here.
constexpr int projectProcessingAnswerCancel = static_cast<int>(UI::VxUserResponse::Cancel);
constexpr int projectProcessingAnswerYes = static_cast<int>(UI::VxUserResponse::Yes);
constexpr int projectProcessingAnswerNo = static_cast<int>(UI::VxUserResponse::No);
// The commands of the application rather than posted events: the save question is asked there.
constexpr int projectProcessingThroughCommand = 1;

constexpr const char* projectProcessingScope = "VX::Test::AutomatedTest::VxAutomatedTestCases_ProjectProcessing::";

// The line is a parameter because __LINE__ has to be expanded in the calling test; written here,
// it would give the same line for every test.
VxSourceLocationInfo projectProcessingTestLocation(const char* testName, int line)
{
    return VxSourceLocationInfo(__FILE__, line, std::string(projectProcessingScope) + testName);
}

void logProjectProcessingStep(const char* text)
{
    StringConcatCustom line;
    line.appendCString(text);
    logMessage(LogLevelDebug, VxLogCategory::Test, line);
}

void verifyProjectFileExists(const juce::File& file)
{
    // An empty path fails as well, and existsAsFile is false for a folder of that name, so only a
    // regular file passes.
    Util::VxTestVerify::verify(file.getFullPathName().isNotEmpty() && file.existsAsFile(), "project file saved",
                               file.getFullPathName().toStdString(), "no such file");
}

void verifyProjectFileAbsent(const juce::File& file)
{
    // An empty path passes here, the opposite of verifyProjectFileExists: without a path there is
    // no file that a save could have left.
    Util::VxTestVerify::verify(file.getFullPathName().isEmpty() || !file.existsAsFile(), "project file not saved",
                               "no file", file.getFullPathName().toStdString());
}

// A file that only a save can create must not exist when the project was not saved; an existing project file
// must still be there.
void verifyProjectFileUntouched(const juce::File& file, bool onlyCreatedBySave)
{
    if (onlyCreatedBySave)
        verifyProjectFileAbsent(file);
    else
        verifyProjectFileExists(file);
}
} // namespace

VxAutomatedTestCases_ProjectProcessing::VxAutomatedTestCases_ProjectProcessing()
    : VxAutomatedTestCasesBase(TestCasesId::ProjectProcessing)
{
}

VxAutomatedTestCases_ProjectProcessing::~VxAutomatedTestCases_ProjectProcessing() = default;

void VxAutomatedTestCases_ProjectProcessing::runTestCases(std::shared_ptr<VxTestExecutionParameters> parameters)
{
    Util::VxTestVerify::verify(parameters != nullptr, "test execution parameters present");
    if (parameters == nullptr)
        return;
    // With an empty list none of the tests runs, not even testAllProjectFileVersions, which takes
    // no audio but is repeated for each data set.
    const auto dataSets = parameters->m_test_data_sets;
    for (const auto& audio : dataSets)
    {
        testAllProjectFileVersions();
        testProjectProcessingWithUnsavedProject(audio, Util::TestData::project48k24);
        testProjectProcessingLargeProjects(audio);
    }
    parameters.reset();
}

void VxAutomatedTestCases_ProjectProcessing::testAllProjectFileVersions()
{
    const TestPrePostSteps steps(*this, projectProcessingTestLocation("testAllProjectFileVersions", __LINE__));
    if (!hasTestTools())
        return;
    // The files are loaded one after another without a new project in between, so each load also
    // has to replace the project of the file before it.
    for (const auto& [folder, files] : Util::VxTestingDataFiles::getProjectFilesByVersion())
        for (const auto& file : files)
            m_executor->runTest<VxTestCommandLoadProject>(file, projectProcessingThroughCommand);
}

void VxAutomatedTestCases_ProjectProcessing::testProjectProcessingWithUnsavedProject(Util::VxTestingDataFiles audio,
                                                                                     Util::VxTestingDataFiles project)
{
    const TestPrePostSteps steps(*this,
                                 projectProcessingTestLocation("testProjectProcessingWithUnsavedProject", __LINE__));
    if (!hasTestTools())
        return;
    // Starts the first run from a new project instead of what an earlier test left open.
    m_executor->runTest<VxTestCommandNewProject>(projectProcessingThroughCommand);

    const juce::File projectToLoad = project.getFirstFile();
    // One row pairs the answer given by the mock with the action that checks the outcome of just
    // that answer. runGenericTest passes both on without comparing them, so a wrong pair would
    // only show as a failing check.
    struct GenericRun
    {
        const char* text;
        int answer;
        Action action;
    };
    // Two operations times three answers give six rows, and runGenericTest calls the action four
    // times for each, which makes 24 actions per data set. The two rows with YES ignore the second
    // argument, because after a save the file must exist whether or not it was there before.
    const GenericRun runs[] = {
        {"Generic test run: Project New, Save YES", projectProcessingAnswerYes,
         [this](const juce::File& file, bool) { actionNewProjectSave(file); }},
        {"Generic test run: Project New, Save NO", projectProcessingAnswerNo,
         [this](const juce::File& file, bool onlyCreatedBySave) { actionNewProjectDoNotSave(file, onlyCreatedBySave); }},
        {"Generic test run: Project New, Save Cancel", projectProcessingAnswerCancel,
         [this](const juce::File& file, bool onlyCreatedBySave) { actionNewProjectCancel(file, onlyCreatedBySave); }},
        {"Generic test run: Project Load, Save YES", projectProcessingAnswerYes,
         [this, projectToLoad](const juce::File& file, bool) { actionLoadProjectSave(file, projectToLoad); }},
        {"Generic test run: Project Load, Save NO", projectProcessingAnswerNo,
         [this, projectToLoad](const juce::File& file, bool onlyCreatedBySave) {
             actionLoadProjectDoNotSave(file, onlyCreatedBySave, projectToLoad);
         }},
        {"Generic test run: Project Load, Save Cancel", projectProcessingAnswerCancel,
         [this, projectToLoad](const juce::File& file, bool onlyCreatedBySave) {
             actionLoadProjectCancel(file, onlyCreatedBySave, projectToLoad);
         }},
    };
    for (const auto& run : runs)
    {
        logProjectProcessingStep(run.text);
        runGenericTest(audio, project, run.answer, run.action);
    }
}

void VxAutomatedTestCases_ProjectProcessing::testProjectProcessingLargeProjects(Util::VxTestingDataFiles /*audio*/)
{
    const TestPrePostSteps steps(*this, projectProcessingTestLocation("testProjectProcessingLargeProjects", __LINE__));
    if (!hasTestTools())
        return;
    // The project is built from this fixed side whatever the data set, so the test does the same
    // work each time.
    const auto& fullSide = Util::TestData::oneSideFull96k;
    const juce::File projectFile = m_helper->getTestProjectFile();

    m_executor->runTest<VxTestCommandNewProject>();
    // Files are added four times but a side only three times: each pass fills a side and then adds
    // the next, and the call after the loop fills the last one, so no empty side is left at the
    // end.
    for (int side = 0; side < 3; ++side)
    {
        m_executor->runTest<VxTestCommandAddFiles>(fullSide.getFiles());
        m_executor->runTest<VxTestCommandAddSide>();
    }
    m_executor->runTest<VxTestCommandAddFiles>(fullSide.getFiles());
    // Adding files and generating the groove must each end in DiscLayout before the next command
    // builds on the result.
    verifyStable();
    m_executor->runTest<VxTestCommandGenerateGroove>();
    verifyStable();
    m_executor->runTest<VxTestCommandSaveProject>(projectFile);
    // The project is replaced before the load, so nothing still in memory can stand in for what
    // the file has to supply.
    m_executor->runTest<VxTestCommandNewProject>();
    verifyStable();
    m_executor->runTest<VxTestCommandLoadProject>(projectFile);
    verifyStable();
}

// Takes one answer through four situations: added files, added files with groove, a loaded project
// without groove and a loaded one with groove. The action must leave a new project and no project
// file behind, as endAction does. The second situation depends on this, because it uses
// testProjectFile again and the No and Cancel actions verify that this file is absent.
void VxAutomatedTestCases_ProjectProcessing::runGenericTest(const Util::VxTestingDataFiles& audio,
                                                            const Util::VxTestingDataFiles& /*project*/,
                                                            int saveAnswer, const Action& action)
{
    auto* mock = getMock();
    if (mock == nullptr)
        return;
    const juce::File testProjectFile = m_helper->getTestProjectFile();
    const juce::File firstAudioFile = audio.getFirstFile();

    // The answer stays No until the new project is open, so the preparation is neither saved nor
    // cancelled. The answer under test then holds for all four actions, because
    // newProjectWithoutSaving puts it back after its own change.
    mock->setSaveProjectAnswer(projectProcessingAnswerNo);
    m_executor->runTest<VxTestCommandNewProject>();
    mock->setSaveProjectAnswer(saveAnswer);

    logProjectProcessingStep("Generic test: add files & state DiscLayout");
    m_executor->runTest<VxTestCommandAddFiles>(audio.getFiles());
    // The flag is true because testProjectFile is only a path so far: a file found there
    // afterwards must come from a save.
    action(testProjectFile, true);

    logProjectProcessingStep("Generic test: add files & generate groove");
    m_executor->runTest<VxTestCommandAddFiles>(audio.getFiles());
    m_executor->runTest<VxTestCommandGenerateGroove>();
    action(testProjectFile, true);

    logProjectProcessingStep("Generic test: load project without groove, state DiscLayout");
    const juce::File withoutGroove = m_helper->createProjectFile(firstAudioFile);
    m_executor->runTest<VxTestCommandNewProject>();
    m_executor->runTest<VxTestCommandLoadProject>(withoutGroove);
    // Each action begins with verifyNotSaved, which a project fresh from its file would not pass,
    // so it is marked unsaved first. The flag false tells the action that the file existed before,
    // so No and Cancel must leave it in place.
    m_helper->setProjectUnsaved();
    action(withoutGroove, false);

    logProjectProcessingStep("Generic test: load project with groove, state GrooveAnalysis");
    const juce::File withGroove = m_helper->createProjectFileWithGroove(firstAudioFile);
    m_executor->runTest<VxTestCommandNewProject>();
    m_executor->runTest<VxTestCommandLoadProject>(withGroove);
    m_helper->setProjectUnsaved();
    action(withGroove, false);

    // A save question in a later test is thus not answered with the Yes or Cancel of this run.
    mock->setSaveProjectAnswer(projectProcessingAnswerNo);
}

// Opens a new project whatever answer is under test. Cancel would keep the old project open, and
// Yes would save it again right after endAction has deleted its file, so the answer is No for this
// one command and is then set back.
void VxAutomatedTestCases_ProjectProcessing::newProjectWithoutSaving()
{
    auto* mock = getMock();
    if (mock == nullptr)
        return;
    const int answer = mock->getSaveProjectAnswer();
    mock->setSaveProjectAnswer(projectProcessingAnswerNo);
    m_executor->runTest<VxTestCommandNewProject>(projectProcessingThroughCommand);
    mock->setSaveProjectAnswer(answer);
}

void VxAutomatedTestCases_ProjectProcessing::actionNewProjectSave(const juce::File& file)
{
    verifyNotSaved();
    // The mock must know the target file before the command runs, because the save question comes
    // up during the command.
    if (auto* mock = getMock())
        mock->setSaveProjectFile(file);
    m_executor->runTest<VxTestCommandNewProject>(projectProcessingThroughCommand);
    // Cut short by a stop request, the wait says nothing of the operation's result.
    if (m_helper->waitForDiscLayout())
    {
        verifyProjectFileExists(file);
    }
    // Runs also after a wait that was cut short, so the file and the project are cleared in both
    // cases.
    endAction(file);
}

// With No the old project is dropped and nothing is written: the file must still be absent for a
// project that was never saved, and still present for one that was loaded.
void VxAutomatedTestCases_ProjectProcessing::actionNewProjectDoNotSave(const juce::File& file, bool onlyCreatedBySave)
{
    verifyNotSaved();
    m_executor->runTest<VxTestCommandNewProject>(projectProcessingThroughCommand);
    // Cut short by a stop request, the wait says nothing of the operation's result.
    if (m_helper->waitForDiscLayout())
    {
        verifyProjectFileUntouched(file, onlyCreatedBySave);
    }
    endAction(file);
}

void VxAutomatedTestCases_ProjectProcessing::actionNewProjectCancel(const juce::File& file, bool onlyCreatedBySave)
{
    verifyNotSaved();
    // Counted before the command, because a new project that was not stopped would take the tracks
    // away. With 5 tracks before, 5 are expected afterwards; 0 would show that Cancel had no
    // effect.
    const int tracksBefore = m_helper->getNumFilesOfAllSides();
    m_executor->runTest<VxTestCommandNewProject>(projectProcessingThroughCommand);
    // The command returns once the state machine stands in DiscLayout, which it does before and after a
    // cancelled question alike: the question has been answered once the messages posted so far are through.
    m_helper->waitForPendingMessages();
    // Cut short by a stop request, the wait says nothing of the operation's result.
    if (m_helper->waitForDiscLayout())
    {
        verifyTrackCount(tracksBefore, "tracks kept after cancelling a new project");
        verifyProjectFileUntouched(file, onlyCreatedBySave);
    }
    endAction(file);
}

// Two files are in play: the open project is saved to file, while projectToLoad takes its place.
// Only file is deleted at the end, so projectToLoad remains for the following runs.
void VxAutomatedTestCases_ProjectProcessing::actionLoadProjectSave(const juce::File& file,
                                                                   const juce::File& projectToLoad)
{
    verifyNotSaved();
    if (auto* mock = getMock())
        mock->setSaveProjectFile(file);
    m_executor->runTest<VxTestCommandLoadProject>(projectToLoad, projectProcessingThroughCommand);
    // Cut short by a stop request, the wait says nothing of the operation's result.
    if (m_helper->waitForDiscLayout())
    {
        verifyProjectFileExists(file);
    }
    endAction(file);
}

void VxAutomatedTestCases_ProjectProcessing::actionLoadProjectDoNotSave(const juce::File& file, bool onlyCreatedBySave,
                                                                        const juce::File& projectToLoad)
{
    verifyNotSaved();
    // The load must go through without a save, so the check concerns the file of the project that
    // was given up, not projectToLoad.
    m_executor->runTest<VxTestCommandLoadProject>(projectToLoad, projectProcessingThroughCommand);
    // Cut short by a stop request, the wait says nothing of the operation's result.
    if (m_helper->waitForDiscLayout())
    {
        verifyProjectFileUntouched(file, onlyCreatedBySave);
    }
    endAction(file);
}

void VxAutomatedTestCases_ProjectProcessing::actionLoadProjectCancel(const juce::File& file, bool onlyCreatedBySave,
                                                                     const juce::File& projectToLoad)
{
    verifyNotSaved();
    // This is the count of the open project. Cancel has to stop the load before projectToLoad
    // replaces it, so the same number is expected afterwards.
    const int tracksBefore = m_helper->getNumFilesOfAllSides();
    m_executor->runTest<VxTestCommandLoadProject>(projectToLoad, projectProcessingThroughCommand);
    // Cut short by a stop request, the wait says nothing of the operation's result.
    if (m_helper->waitForDiscLayout())
    {
        verifyTrackCount(tracksBefore, "tracks kept after cancelling a project load");
        verifyProjectFileUntouched(file, onlyCreatedBySave);
    }
    endAction(file);
}

void VxAutomatedTestCases_ProjectProcessing::endAction(const juce::File& file)
{
    // deleteFile also succeeds where no file exists, so the No and Cancel actions that created
    // none need no special case.
    if (file.getFullPathName().isNotEmpty())
        file.deleteFile();
    // After Cancel the old project is still open, and after a load the loaded one is; the next
    // situation must start from neither.
    newProjectWithoutSaving();
}

// Reports missing tools as a failed check and also returns the result, so that the caller can
// leave before using the pointers. The actions and verify methods use m_executor and m_helper
// without a test of their own, so each test has to call this first.
bool VxAutomatedTestCases_ProjectProcessing::hasTestTools() const
{
    const bool available = m_executor != nullptr && m_helper != nullptr;
    Util::VxTestVerify::verify(available, "test executor and helper present");
    return available;
}

// A missing test manager counts as a missing mock. The failure is reported here, so callers only
// have to skip their work when they get null.
Mockups::VxUserInteractionMock* VxAutomatedTestCases_ProjectProcessing::getMock() const
{
    auto* mock = m_test_manager != nullptr ? m_test_manager->getUserInteractionMock() : nullptr;
    Util::VxTestVerify::verify(mock != nullptr, "user interaction mock present");
    return mock;
}

// The save question is about unsaved changes; with a project already saved, the action could pass
// without its answer being used.
void VxAutomatedTestCases_ProjectProcessing::verifyNotSaved() const
{
    Util::VxTestVerify::verify(!m_helper->isProjectSaved(), "project unsaved before the action");
}

void VxAutomatedTestCases_ProjectProcessing::verifyStable() const
{
    // The state is read once, without waiting, and the same value is compared and reported, so the
    // message names the state that failed the check.
    const auto state = m_helper->getCurrentState();
    Util::VxTestVerify::verify(state == StateMachineClient::StateId::DiscLayout, "state stable in disc layout",
                               StateMachineClient::getStateName(StateMachineClient::StateId::DiscLayout),
                               StateMachineClient::getStateName(state));
}

// The current count is taken at this call, so the caller must have read the expected one before
// running its command.
void VxAutomatedTestCases_ProjectProcessing::verifyTrackCount(int expected, const char* description) const
{
    const int tracks = m_helper->getNumFilesOfAllSides();
    Util::VxTestVerify::verify(tracks == expected, description, std::to_string(expected), std::to_string(tracks));
}
} // namespace VX::Test::AutomatedTest
