/*
 * Turns a failed expectation into a debugger break or a raised error, while a met one returns at
 * once. The description, if any, is formatted into the error record before the error handler gets
 * it.
 */
#include "Test/Utilities/VxTestVerify.h"

#include "Infrastructure/ErrorHandler/VxErrorDataTypes.h"
#include "Infrastructure/ErrorHandler/VxErrorHandler.h"
#include "Util/DebuggerBreak.h"
#include "Utilities/VxSourceLocationInfo.h"

#include <atomic>

namespace VX::Test::Util
{
namespace
{
std::atomic<int> testVerificationMode{1};
}

void VxTestVerify::verify(bool condition)
{
    verify(condition, {});
}

void VxTestVerify::verify(bool condition, std::string_view description, std::string_view expected,
                          std::string_view actual)
{
    if (condition)
        return;
    // Without a debugger the call returns false, and control falls through to raising the error.
    if (testVerificationMode.load() == 0 && Ostrel::Lib::Util::breakIntoDebuggerIfAttached())
        return;
    if (!ErrorHandling::VxErrorHandler::isInitialized())
        return;
    // The description goes into the record before it is stored, so that the logged record names the check.
    auto failure =
        ErrorHandling::createErrorData<ErrorHandling::VxErrorData_FunctionalityTestFailed>(VX_SOURCE_LOCATION());
    failure->getAdditionalText() = describeFailure(description, expected, actual);
    // Stored first, because raiseError throws and nothing after it would run.
    ErrorHandling::VxErrorHandler::addError(failure);
    ErrorHandling::VxErrorHandler::raiseError(failure);
}

std::string VxTestVerify::describeFailure(std::string_view description, std::string_view expected,
                                          std::string_view actual)
{
    // Without a description the expected and actual values are dropped too.
    if (description.empty())
        return {};
    std::string text("Failed check: ");
    text.append(description);
    // One value is enough for the bracket: "tempo" with expected "120" and no actual gives "Failed
    // check: tempo (expected: 120, actual: )".
    if (!expected.empty() || !actual.empty())
    {
        text.append(" (expected: ");
        text.append(expected);
        text.append(", actual: ");
        text.append(actual);
        text.append(")");
    }
    return text;
}

void VxTestVerify::setVerificationMode(int mode)
{
    testVerificationMode.store(mode);
}

int VxTestVerify::getVerificationMode()
{
    return testVerificationMode.load();
}
} // namespace VX::Test::Util
