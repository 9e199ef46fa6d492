#pragma once

#include "Infrastructure/Messaging/VxMessageListener.h"
#include "Infrastructure/Messaging/VxMessageTypes.h"

namespace VX::Main
{
// The application's own receiver of the error handler's two messages: every announced clearing of an error
// reaches VxErrorHandler::clearError, which drops a record still listed and logs the clearing. Lives from the
// creation of the components to their destruction, independent of the main window.
class VxDefaultErrorListener : public VxMessageListener<VxDefaultErrorListener>
{
public:
    VxDefaultErrorListener();

    void onErrorOccurred(const VxMessageErrorOccurred& message);
    void onClearingError(const VxMessageClearingError& message);
};
} // namespace VX::Main
