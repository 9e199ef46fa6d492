/*
 * Creates the change dispatcher and the configuration manager, hands both to InterfaceManager as
 * raw pointers, and deletes them again in reverse order.
 */
#include "Infrastructure/ConfigManagement/VxComponent_ConfigManager.h"

#include "Infrastructure/ConfigManagement/VxConfigItemChangeNotificationDispatcher.h"
#include "Infrastructure/ConfigManagement/VxConfigManager.h"
#include "InterfaceManagement/InterfaceManager.h"

#include <memory>

namespace VX::Lifecycle
{
void VxComponent_ConfigManager::create()
{
    // Published first, so the dispatcher can already be found while the manager is constructed.
    auto dispatcher = std::make_unique<Config::VxConfigItemChangeNotificationDispatcher>();
    InterfaceManager::setInterface<Config::VxIConfigItemChangeNotificationDispatcher>(dispatcher.get());
    dispatcher.release();

    auto manager = std::make_unique<Config::VxConfigManager>();
    InterfaceManager::setInterface<Config::VxIConfigManager>(manager.get());
    manager.release();
}

void VxComponent_ConfigManager::destroy()
{
    // The manager goes first, so the dispatcher is still registered while the manager's destructor
    // runs. Each is unregistered before its deletion, so no lookup finds a dead object.
    auto* manager = InterfaceManager::getTypedInterface<Config::VxIConfigManager>();
    InterfaceManager::removeInterface<Config::VxIConfigManager>();
    delete manager;

    auto* dispatcher = InterfaceManager::getTypedInterface<Config::VxIConfigItemChangeNotificationDispatcher>();
    InterfaceManager::removeInterface<Config::VxIConfigItemChangeNotificationDispatcher>();
    delete dispatcher;
}
} // namespace VX::Lifecycle
