/*
 * Brackets a test case with new projects and keeps the status line in step with it. preSteps and
 * postSteps must be called in pairs, because one raises the process-wide nesting count and the
 * other lowers it. The executor and the helper come from the registered factory and are shared, so
 * groups built from the same factory continue one command count.
 */
#include "Test/AutomatedTest/VxAutomatedTestCasesBase.h"

#include "InterfaceManagement/InterfaceManager.h"
#include "Infrastructure/Logging/VxLogging.h"
#include "Test/AutomatedTest/TestCommands/VxTestCommandNewProject.h"
#include "Test/AutomatedTest/VxAutomatedTestCaseExecutor.h"
#include "Test/AutomatedTest/VxIAutomatedTestFactory.h"
#include "Test/AutomatedTest/VxTestStatus.h"
#include "Test/Mockups/VxUserInteractionMock.h"
#include "Test/VxITestManager.h"
#include "UserInterface/Common/VxIUserInteraction.h"
#include "Utilities/VxAssertUtils.h"

#include <exception>

namespace VX::Test::AutomatedTest
{
namespace
{
// Only the run thread touches it.
int testCaseNestingCount = 0;

void logTestCasesBaseLine(const std::string& text)
{
    StringConcatCustom line;
    line.append(text);
    logMessage(LogLevelTrace, VxLogCategory::Test, line);
}
} // namespace

VxAutomatedTestCasesBase::VxAutomatedTestCasesBase(TestCasesId testCasesId) : m_test_case_id(testCasesId)
{
    m_test_manager = InterfaceManager::getTypedInterface<VxITestManager>();
    // Without a factory the executor and the helper stay null, which startNewProject checks for.
    if (auto* factory = InterfaceManager::getTypedInterface<VxIAutomatedTestFactory>())
    {
        m_executor = factory->getTestCaseExecutor();
        m_helper = factory->getAutomatedTestHelper();
    }
}

VxAutomatedTestCasesBase::~VxAutomatedTestCasesBase() = default;

TestCasesId VxAutomatedTestCasesBase::getTestCasesId() const
{
    VX_ASSERT(m_test_case_id != TestCasesId::Unknown);
    return m_test_case_id;
}

int VxAutomatedTestCasesBase::getNestingCount()
{
    return testCaseNestingCount;
}

void VxAutomatedTestCasesBase::resetNestingCount()
{
    testCaseNestingCount = 0;
}

void VxAutomatedTestCasesBase::preSteps(const VxSourceLocationInfo& location)
{
    // A test case run from within another one works in the project of the outer one.
    if (testCaseNestingCount != 0)
    {
        ++testCaseNestingCount;
        return;
    }
    prepareNewProject();
    logTestCasesBaseLine("Initialising for test " + location.getFunction());
    setStatusTestName(location.getFunction());
    // Raised last: if the new project throws, the count is still 0 and the next test case does the
    // whole set-up again.
    ++testCaseNestingCount;
}

void VxAutomatedTestCasesBase::postSteps(const VxSourceLocationInfo& location)
{
    // The count comes down and the status line is cleared also when the new project fails, so that the next
    // test case starts from a new project again.
    std::exception_ptr failure;
    try
    {
        startNewProject();
    }
    catch (...)
    {
        failure = std::current_exception();
    }
    --testCaseNestingCount;
    logTestCasesBaseLine("De-Initialising for test " + location.getFunction());
    clearStatus();
    // Rethrown last, since nothing after it would run; the caller gets the original error.
    if (failure)
        std::rethrow_exception(failure);
}

void VxAutomatedTestCasesBase::prepareNewProject()
{
    VX_PRECONDITION(m_test_manager != nullptr && m_test_manager->getUserInteractionMock() != nullptr);
    // The answer must be in place before the new-project command runs, so that a question about
    // saving the old project is already answered. The pointers are tested again in case the
    // precondition lets execution go on.
    if (m_test_manager != nullptr && m_test_manager->getUserInteractionMock() != nullptr)
        m_test_manager->getUserInteractionMock()->setSaveProjectAnswer(static_cast<int>(UI::VxUserResponse::No));
    startNewProject();
}

void VxAutomatedTestCasesBase::startNewProject()
{
    VX_PRECONDITION(m_executor != nullptr);
    // With no argument given, the executor passes mode 2. While an announced stop lasts, the call
    // returns without starting a project.
    if (m_executor != nullptr)
        m_executor->runTest<VxTestCommandNewProject>();
}

void VxAutomatedTestCasesBase::setStatusTestName(const std::string& name)
{
    setTestStatusTestName(name);
}

void VxAutomatedTestCasesBase::clearStatus()
{
    clearTestStatus();
}
} // namespace VX::Test::AutomatedTest
