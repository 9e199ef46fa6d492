#include "Infrastructure/ErrorHandler/VxComponent_ErrorHandler.h"

#include "Infrastructure/ErrorHandler/VxErrorHandler.h"

namespace VX::Lifecycle
{
void VxComponent_ErrorHandler::create()
{
    ErrorHandling::VxErrorHandler::initialize();
}

void VxComponent_ErrorHandler::destroy()
{
    ErrorHandling::VxErrorHandler::shutdown();
}
} // namespace VX::Lifecycle
