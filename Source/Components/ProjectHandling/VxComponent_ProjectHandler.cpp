/*
 * Creates the project handler and publishes it in the InterfaceManager, from which destroy later
 * takes the pointer back to delete the object.
 */
#include "Components/ProjectHandling/VxComponent_ProjectHandler.h"

#include "Components/ProjectHandling/VxProjectHandler.h"
#include "InterfaceManagement/InterfaceManager.h"

#include <memory>

namespace VX::Lifecycle
{
void VxComponent_ProjectHandler::create()
{
    auto handler = std::make_unique<ProjectHandling::VxProjectHandler>();
    InterfaceManager::setInterface<ProjectHandling::VxIProjectHandler>(handler.get());
    // Given up only after publishing, so an exception from setInterface would still delete the
    // handler.
    handler.release();
}

void VxComponent_ProjectHandler::destroy()
{
    std::unique_ptr<ProjectHandling::VxIProjectHandler> handler(
        InterfaceManager::getTypedInterface<ProjectHandling::VxIProjectHandler>());
    InterfaceManager::removeInterface<ProjectHandling::VxIProjectHandler>();
}
} // namespace VX::Lifecycle
