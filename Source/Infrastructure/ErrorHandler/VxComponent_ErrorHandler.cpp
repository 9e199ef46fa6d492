#include "Infrastructure/ErrorHandler/VxComponent_ErrorHandler.h"

#include "Infrastructure/ErrorHandler/VxErrorHandler.h"
#include "Infrastructure/Messaging/VxMessageHandler.h"
#include "Infrastructure/Messaging/VxMessageTypes.h"

namespace VX::Lifecycle
{
namespace
{
using ErrorHandling::VxErrorHandler;

// Posts ErrorOccurred or ClearingError for a record. Without a message handler nothing is posted: the post
// would raise the handler's not-initialised error, whose announcement would post again.
void announceByMessage(VxErrorHandler::NotificationType type, VxErrorHandler::ErrorDataPtr errorData)
{
    if (!VxMessageHandler::isInitialized())
        return;
    if (type == VxErrorHandler::ErrorOccurred)
        VxMessageHandler::postMessageAsync(VxMessageHandler::createMessage<VxMessageErrorOccurred>(std::move(errorData)));
    else
        VxMessageHandler::postMessageAsync(VxMessageHandler::createMessage<VxMessageClearingError>(std::move(errorData)));
}
} // namespace

void VxComponent_ErrorHandler::create()
{
    VxErrorHandler::initialize();
    VxErrorHandler::setAnnouncer(&announceByMessage);
}

void VxComponent_ErrorHandler::destroy()
{
    VxErrorHandler::setAnnouncer({});
    VxErrorHandler::shutdown();
}
} // namespace VX::Lifecycle
