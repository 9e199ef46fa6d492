/*
 * Guards, counts and reports each test command before the runTest template executes it.
 * beginCommand checks that testing is active, handles a stop request and hands out the command's
 * number, which the log lines and the status line then carry. The count and the announced-stop
 * flag belong to one executor, so a short-lived executor counts from 1 and announces a stop by
 * itself.
 */
#include "Test/AutomatedTest/VxAutomatedTestCaseExecutor.h"

#include "Infrastructure/ErrorHandler/VxErrorDataTypes.h"
#include "Infrastructure/ErrorHandler/VxErrorHandler.h"
#include "Infrastructure/Logging/VxLogging.h"
#include "InterfaceManagement/InterfaceManager.h"
#include "Test/AutomatedTest/VxAutomatedTests.h"
#include "Test/AutomatedTest/VxTestStatus.h"
#include "Test/Utilities/VxTestVerify.h"
#include "Test/VxITestManager.h"
#include "Util/StringConcatCustom.h"
#include "Utilities/VxSourceLocationInfo.h"

#include <string>

namespace VX::Test::AutomatedTest
{
namespace
{
void logExecutorCommandLine(const char* start, std::int32_t number, std::string_view name)
{
    StringConcatCustom text;
    text.appendCString(start);
    text.appendInt(number);
    text.appendCString(") : ");
    text.append(name);
    logMessage(LogLevelTrace, VxLogCategory::Test, text);
}
} // namespace

VxAutomatedTestCaseExecutor::VxAutomatedTestCaseExecutor()
    : m_test_manager(InterfaceManager::isInterfaceRegistered<VxITestManager>()
                         ? InterfaceManager::getTypedInterface<VxITestManager>()
                         : nullptr)
{
}

std::int32_t VxAutomatedTestCaseExecutor::beginCommand(const VxSourceLocationInfo& location)
{
    Util::VxTestVerify::verify(m_test_manager != nullptr && m_test_manager->isAutomatedTestingActive(),
                               "automated testing active when a command begins");

    // A command begun after the request was cleared re-arms the flag, so the next stop is
    // announced again.
    if (!VxAutomatedTests::isStopRequested())
        m_stop_signalled = false;
    else
    {
        if (m_stop_signalled)
            return 0;
        // Has to be set before the error is raised, or the next command would announce the same
        // stop again.
        m_stop_signalled = true;
        StringConcatCustom text;
        text.appendCString("Signal to stop tests. Stopping... ");
        logMessage(LogLevelTrace, VxLogCategory::Test, text);
        ErrorHandling::VxErrorHandler::setErrorAndThrow<ErrorHandling::VxErrorData_TestsStopped>(location);
        return 0;
    }
    // Counting up first keeps 0 free as the skip mark: the first command gets 1.
    return ++m_execution_count;
}

void VxAutomatedTestCaseExecutor::logCommandStart(std::int32_t number, std::string_view name)
{
    logExecutorCommandLine("Start executing test (count:", number, name);
}

void VxAutomatedTestCaseExecutor::logCommandDone(std::int32_t number, std::string_view name)
{
    logExecutorCommandLine("Done executing test (count:", number, name);
}

void VxAutomatedTestCaseExecutor::publishTestStep(std::int32_t number, std::string_view name)
{
    // A name Abc with number 3 is shown as Abc(3).
    std::string step(name);
    step += '(' + std::to_string(number) + ')';
    setTestStepStatus(step);
}
} // namespace VX::Test::AutomatedTest
