/*
 * Takes each data set through adding files, a cancelled and a complete groove generation, a walk
 * through the analysis display and a save. runTestCases logs the set's title and calls
 * testGrooveGeneration, which runs its steps on one project. The executor runs the test commands,
 * while the analysis commands go through the helper.
 */
#include "Test/AutomatedTest/TestCases/VxAutomatedTestCases_GrooveProcessing.h"

#include "Infrastructure/Logging/VxLogging.h"
#include "Test/AutomatedTest/TestCommands/VxTestCommandAddFiles.h"
#include "Test/AutomatedTest/TestCommands/VxTestCommandGenerateGroove.h"
#include "Test/AutomatedTest/TestCommands/VxTestCommandSaveProject.h"
#include "Test/AutomatedTest/TestCommands/VxTestCommandStartAndCancelGrooveProcessing.h"
#include "Test/AutomatedTest/TestPrePostSteps.h"
#include "Test/AutomatedTest/VxAutomatedTestCaseExecutor.h"
#include "Test/AutomatedTest/VxAutomatedTestHelper.h"
#include "Test/AutomatedTest/VxTestExecutionParameters.h"
#include "Test/Mockups/VxUserInteractionMock.h"
#include "Test/VxITestManager.h"
#include "Util/StringConcatCustom.h"
#include "Utilities/VxAssertUtils.h"

#include <juce_core/juce_core.h>

#include <utility>

namespace VX::Test::AutomatedTest
{
namespace
{
void logGrooveProcessingDataSet(const std::string& title)
{
    StringConcatCustom text;
    text.appendCString("Test audio data : ");
    text.append(title);
    logMessage(LogLevelTrace, VxLogCategory::Test, text);
}
} // namespace

VxAutomatedTestCases_GrooveProcessing::VxAutomatedTestCases_GrooveProcessing() : VxAutomatedTestCasesBase(TestCasesId::GrooveProcessing)
{
}

VxAutomatedTestCases_GrooveProcessing::~VxAutomatedTestCases_GrooveProcessing() = default;

void VxAutomatedTestCases_GrooveProcessing::runTestCases(std::shared_ptr<VxTestExecutionParameters> parameters)
{
    // The local takes over this function's reference and releases it on each way out. The
    // parameter is empty from here on, so only run may be used.
    const auto run = std::move(parameters);
    VX_PRECONDITION(run != nullptr);
    if (run == nullptr)
        return;
    for (const auto& data : run->m_test_data_sets)
    {
        logGrooveProcessingDataSet(data.m_title);
        testGrooveGeneration(data);
    }
}

void VxAutomatedTestCases_GrooveProcessing::testGrooveGeneration(Util::VxTestingDataFiles data)
{
    TestPrePostSteps steps(*this, VX_SOURCE_LOCATION());
    m_executor->runTest<VxTestCommandAddFiles>(data.getFiles());
    // Placed before the full generation, which thereby has to succeed on a project whose
    // processing was just aborted.
    m_executor->runTest<VxTestCommandStartAndCancelGrooveProcessing>();
    m_executor->runTest<VxTestCommandGenerateGroove>();

    // The commands run on the message thread after executeCommand has returned; the pause lets each finish.
    for (const auto command : analysisCommands)
    {
        m_helper->executeCommand(command);
        // Fifteen commands at 1000 ms each make this loop last about 15 seconds per data set.
        juce::Thread::sleep(analysisCommandPauseMs);
    }

    // The save command below is given no file, so the mock must hold the answer beforehand.
    m_test_manager->getUserInteractionMock()->setSaveProjectFile(VxAutomatedTestHelper::getTestProjectFile());
    m_executor->runTest<VxTestCommandSaveProject>();
}
} // namespace VX::Test::AutomatedTest
