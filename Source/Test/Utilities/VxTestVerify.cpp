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
    if (condition)
        return;
    if (testVerificationMode.load() == 0 && Ostrel::Lib::Util::breakIntoDebuggerIfAttached())
        return;
    if (!ErrorHandling::VxErrorHandler::isInitialized())
        return;
    auto failure =
        ErrorHandling::VxErrorHandler::setError<ErrorHandling::VxErrorData_FunctionalityTestFailed>(VX_SOURCE_LOCATION());
    ErrorHandling::VxErrorHandler::raiseError(failure);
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
