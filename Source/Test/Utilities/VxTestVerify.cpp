#include "Test/Utilities/VxTestVerify.h"

#include "Infrastructure/ErrorHandler/VxErrorDataTypes.h"
#include "Infrastructure/ErrorHandler/VxErrorHandler.h"
#include "Utilities/VxSourceLocationInfo.h"

namespace VX::Test::Util
{
void VxTestVerify::verify(bool condition)
{
    if (condition || !ErrorHandling::VxErrorHandler::isInitialized())
        return;
    ErrorHandling::VxErrorHandler::setErrorAndThrow<ErrorHandling::VxErrorData_FunctionalityTestFailed>(
        VX_SOURCE_LOCATION());
}
} // namespace VX::Test::Util
