/*
 * Supplies the application-backed defaults for the three hooks of a test run, bundled as plain
 * function pointers in one struct. Building the bundle touches no application service; the work
 * happens when a hook is called. The group hook maps an id to a fresh object, while the other two
 * reach the running application through the automated-test helper and the registered factory. No
 * state is kept between calls.
 */
#include "Test/AutomatedTest/VxAutomatedTestRunServices.h"

#include "Test/AutomatedTest/TestCases/VxAutomatedTestCases_Custom.h"
#include "Test/AutomatedTest/TestCases/VxAutomatedTestCases_Dialogs.h"
#include "Test/AutomatedTest/TestCases/VxAutomatedTestCases_ErrorHandling.h"
#include "Test/AutomatedTest/TestCases/VxAutomatedTestCases_FunctionalityTest.h"
#include "Test/AutomatedTest/TestCases/VxAutomatedTestCases_GrooveProcessing.h"
#include "Test/AutomatedTest/TestCases/VxAutomatedTestCases_InternalTests.h"
#include "Test/AutomatedTest/TestCases/VxAutomatedTestCases_Playback.h"
#include "Test/AutomatedTest/TestCases/VxAutomatedTestCases_Presets.h"
#include "Test/AutomatedTest/TestCases/VxAutomatedTestCases_ProjectProcessing.h"
#include "Test/AutomatedTest/TestCases/VxAutomatedTestCases_Settings.h"
#include "Test/AutomatedTest/TestCases/VxAutomatedTestCases_TrackProcessing.h"
#include "InterfaceManagement/InterfaceManager.h"
#include "Test/AutomatedTest/TestCommands/VxTestCommandNewProject.h"
#include "Test/AutomatedTest/VxAutomatedTestCaseExecutor.h"
#include "Test/AutomatedTest/VxAutomatedTestHelper.h"
#include "Test/AutomatedTest/VxIAutomatedTestFactory.h"
#include "Test/AutomatedTest/VxTestExecutionParameters.h"
#include "Utilities/VxAssertUtils.h"

namespace VX::Test::AutomatedTest
{
// Each call builds a new group that the caller owns, so two requests for the same id share no
// group object. A new id needs its own case here, or it falls through to the null result.
std::shared_ptr<VxAutomatedTestCasesBase> VxAutomatedTestRunServices::createDefaultGroup(TestCasesId testCasesId)
{
    switch (testCasesId)
    {
    case TestCasesId::TrackProcessing:
        return std::make_shared<VxAutomatedTestCases_TrackProcessing>();
    case TestCasesId::ProjectProcessing:
        return std::make_shared<VxAutomatedTestCases_ProjectProcessing>();
    case TestCasesId::GrooveProcessing:
        return std::make_shared<VxAutomatedTestCases_GrooveProcessing>();
    case TestCasesId::ErrorHandling:
        return std::make_shared<VxAutomatedTestCases_ErrorHandling>();
    case TestCasesId::FunctionalityTest:
        return std::make_shared<VxAutomatedTestCases_FunctionalityTest>();
    case TestCasesId::Playback:
        return std::make_shared<VxAutomatedTestCases_Playback>();
    case TestCasesId::Presets:
        return std::make_shared<VxAutomatedTestCases_Presets>();
    case TestCasesId::Dialogs:
        return std::make_shared<VxAutomatedTestCases_Dialogs>();
    case TestCasesId::Settings:
        return std::make_shared<VxAutomatedTestCases_Settings>();
    case TestCasesId::Internal:
        return std::make_shared<VxAutomatedTestCases_InternalTests>();
    case TestCasesId::Custom:
        return std::make_shared<VxAutomatedTestCases_Custom>();
    // An id without a case ends here as a null pointer rather than an error, so callers have to
    // test the result before using it.
    default:
        return nullptr;
    }
}

namespace
{
void checkApplicationTestData(const VxTestExecutionParameters& parameters)
{
    // The folder has to be settled before the files in it can be checked. With the command-line
    // flag true and the folder unknown, this raises FileNotFound, which passes to the caller and
    // skips the file check.
    VxAutomatedTestHelper::checkAndSetCloudFolderIfNeeded(parameters.m_started_from_command_line);
    VxAutomatedTestHelper::CheckTestFiles();
}

void startNewApplicationProject()
{
    // Looked up on each call, so the factory need not be registered yet when the defaults are
    // built.
    auto* factory = InterfaceManager::getTypedInterface<VxIAutomatedTestFactory>();
    VX_PRECONDITION(factory != nullptr);
    if (factory != nullptr)
        factory->getTestCaseExecutor()->runTest<VxTestCommandNewProject>();
}
} // namespace

VxAutomatedTestRunServices VxAutomatedTestRunServices::makeDefault()
{
    // The braces fill the members in declaration order: group creator, data check, new project.
    // Reordering the fields means reordering this list.
    return {&VxAutomatedTestRunServices::createDefaultGroup, &checkApplicationTestData, &startNewApplicationProject};
}
} // namespace VX::Test::AutomatedTest
