/*
 * Creates the message handler's interface object, registers it with the interface manager and
 * starts the handler on it; destroy ends the handler before the object goes.
 */
#include "Infrastructure/Messaging/VxComponent_MessageHandler.h"

#include "Infrastructure/Messaging/VxMessageHandler.h"
#include "Infrastructure/Messaging/VxMessageHandlerInterface.h"
#include "InterfaceManagement/InterfaceManager.h"

#include <memory>

namespace VX::Lifecycle
{
using Messaging::VxMessageHandlerInterface;
using Messaging::VxMessageHandlerInterfaceBase;

void VxComponent_MessageHandler::create()
{
    auto handlerInterface = std::make_unique<VxMessageHandlerInterface>();
    InterfaceManager::setInterface<VxMessageHandlerInterfaceBase>(handlerInterface.get());
    VxMessageHandler::initialize(handlerInterface.release());
}

void VxComponent_MessageHandler::destroy()
{
    VxMessageHandler::release();
    // Takes ownership back from the registry, so it must come before the removal; the object is
    // deleted at the end of the scope, once unregistered.
    std::unique_ptr<VxMessageHandlerInterfaceBase> handlerInterface(
        InterfaceManager::getTypedInterface<VxMessageHandlerInterfaceBase>());
    InterfaceManager::removeInterface<VxMessageHandlerInterfaceBase>();
}
} // namespace VX::Lifecycle
