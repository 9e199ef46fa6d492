/*
 * Subscribes to both error messages on construction, passes the payload of an announced clearing
 * to the error handler and leaves an occurred error without action.
 */
#include "Components/Lifecycle/VxDefaultErrorListener.h"

#include "Infrastructure/ErrorHandler/VxErrorHandler.h"

namespace VX::Main
{
VxDefaultErrorListener::VxDefaultErrorListener()
{
    VxMessageHandler::registerMessageCallback(this, &VxDefaultErrorListener::onErrorOccurred);
    VxMessageHandler::registerMessageCallback(this, &VxDefaultErrorListener::onClearingError);
}

void VxDefaultErrorListener::onErrorOccurred(const VxMessageErrorOccurred& /*message*/)
{
}

void VxDefaultErrorListener::onClearingError(const VxMessageClearingError& message)
{
    // Takes a copy because the message is const, so the move gives away only this copy.
    auto errorData = message.getPayload().getParameter<0>();
    ErrorHandling::VxErrorHandler::clearError(std::move(errorData));
}
} // namespace VX::Main
