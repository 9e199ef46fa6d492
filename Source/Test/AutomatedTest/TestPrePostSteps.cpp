/*
 * Ties a group's preparation and clean-up to the lifetime of one object, and compares the number
 * of uncaught exceptions at both ends to decide whether a clean-up failure may leave the
 * destructor.
 */
#include "Test/AutomatedTest/TestPrePostSteps.h"

#include "Infrastructure/ErrorHandler/VxException.h"
#include "Infrastructure/Logging/VxLogging.h"
#include "Test/AutomatedTest/VxAutomatedTestCasesBase.h"

#include <exception>

namespace VX::Test::AutomatedTest
{
namespace
{
void logSwallowedCleanUpFailure(const VxSourceLocationInfo& location, const char* description)
{
    StringConcatCustom text;
    text.appendCString("Clean-up after a failed test failed as well: ");
    text.append(location.getFunction());
    text.appendCString(" : ");
    text.appendCString(description);
    logMessage(LogLevelDebug, VxLogCategory::Test, text);
}
} // namespace

TestPrePostSteps::TestPrePostSteps(VxAutomatedTestCasesBase& testCases, const VxSourceLocationInfo& location)
    : m_test_cases(testCases), m_location(location), m_uncaught_exceptions_at_start(std::uncaught_exceptions())
{
    // If this throws, the object was never fully constructed, so its destructor and with it
    // postSteps do not run.
    m_test_cases.preSteps(m_location);
}

TestPrePostSteps::~TestPrePostSteps() noexcept(false)
{
    // Comparing counts also works for an object created during unwinding: 1 at the start and 1 now
    // is a normal end, 2 is not.
    if (std::uncaught_exceptions() <= m_uncaught_exceptions_at_start)
    {
        m_test_cases.postSteps(m_location);
        return;
    }
    // An exception leaving the destructor during unwinding would end the process through
    // std::terminate, so every kind is caught and logged.
    try
    {
        m_test_cases.postSteps(m_location);
    }
    catch (const ErrorHandling::VxException& failure)
    {
        logSwallowedCleanUpFailure(m_location, failure.getDescription().c_str());
    }
    catch (const std::exception& failure)
    {
        logSwallowedCleanUpFailure(m_location, failure.what());
    }
    catch (...)
    {
        logSwallowedCleanUpFailure(m_location, "unknown exception");
    }
}
} // namespace VX::Test::AutomatedTest
