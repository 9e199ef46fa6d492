/*
 * Takes a client off the currently registered dispatcher, if there is one, and turns a failed
 * unregistration into a log entry.
 */
#include "Components/ProjectData/Typewrapper/VxProjectDataChangeNotificationClient.h"

#include "Infrastructure/Logging/VxLogging.h"

namespace VX::Data::detail
{
void unregisterChangeNotificationClient(VxIProjectDataChangeNotificationClientBase* client) noexcept
{
    // The function is noexcept and runs in destructors, so an exception leaving it would end the
    // program through std::terminate.
    try
    {
        // A client outliving the dispatcher has nothing left to leave.
        if (InterfaceManager::isInterfaceRegistered<VxIProjectDataChangeNotificationDispatcher>())
            InterfaceManager::getTypedInterface<VxIProjectDataChangeNotificationDispatcher>()->unregisterClient(client);
    }
    catch (const std::exception& error)
    {
        StringConcatCustom text;
        text.appendCString("Unregistering a change-notification client failed: ");
        text.appendCString(error.what());
        logMessage(LogLevelError, VxLogCategory::ProjDataTw, text);
    }
    catch (...)
    {
        // An exception not derived from std::exception offers no what() text, so the message gives
        // no reason.
        StringConcatCustom text;
        text.appendCString("Unregistering a change-notification client failed.");
        logMessage(LogLevelError, VxLogCategory::ProjDataTw, text);
    }
}
} // namespace VX::Data::detail
