/*
 * Creates the messaging facade and registers it; between create and destroy the registered pointer
 * is how this component finds it again.
 */
#include "Infrastructure/Messaging/VxComponent_Messaging.h"

#include "Infrastructure/Messaging/VxMessageHandler.h"
#include "Infrastructure/Messaging/VxMessaging.h"
#include "InterfaceManagement/InterfaceManager.h"

#include <memory>

namespace VX::Lifecycle
{
using Messaging::VxIMessaging;
using Messaging::VxMessaging;

void VxComponent_Messaging::create()
{
    auto facade = std::make_unique<VxMessaging>();
    InterfaceManager::setInterface<VxIMessaging>(facade.get());
    // Given up only after registration, so an exception before this point still deletes the
    // facade.
    facade.release();
}

void VxComponent_Messaging::destroy()
{
    VxMessageHandler::forgetMessagingFacade();
    // Fetched before the entry is removed, and deleted when the function returns.
    std::unique_ptr<VxIMessaging> facade(InterfaceManager::getTypedInterface<VxIMessaging>());
    InterfaceManager::removeInterface<VxIMessaging>();
}
} // namespace VX::Lifecycle
