/*
 * Creates the dispatcher and publishes it as an interface, and later withdraws and deletes it; in
 * between the registered pointer is what destroy needs to find the object again.
 */
#include "Components/ProjectData/Typewrapper/VxComponent_ProjectDataChangeNotificationDispatcher.h"

#include "Components/ProjectData/Typewrapper/VxProjectDataChangeNotificationDispatcher.h"
#include "InterfaceManagement/InterfaceManager.h"

#include <memory>

namespace VX::Lifecycle
{
using Data::VxIProjectDataChangeNotificationDispatcher;

void VxComponent_ProjectDataChangeNotificationDispatcher::create()
{
    auto dispatcher = std::make_unique<Data::VxProjectDataChangeNotificationDispatcher>();
    InterfaceManager::setInterface<VxIProjectDataChangeNotificationDispatcher>(dispatcher.get());
    // Ownership is let go only after registration, so an exception thrown there still frees the
    // dispatcher.
    dispatcher.release();
}

void VxComponent_ProjectDataChangeNotificationDispatcher::destroy()
{
    // The pointer has to be fetched before the entry is removed; the object is deleted at the end
    // of the scope, when it is no longer registered.
    std::unique_ptr<VxIProjectDataChangeNotificationDispatcher> dispatcher(
        InterfaceManager::getTypedInterface<VxIProjectDataChangeNotificationDispatcher>());
    InterfaceManager::removeInterface<VxIProjectDataChangeNotificationDispatcher>();
}
} // namespace VX::Lifecycle
