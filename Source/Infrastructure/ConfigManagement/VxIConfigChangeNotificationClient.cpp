#include "Infrastructure/ConfigManagement/VxIConfigChangeNotificationClient.h"

#include "Infrastructure/ConfigManagement/VxIConfigItemChangeNotificationDispatcher.h"
#include "InterfaceManagement/InterfaceManager.h"

namespace VX::Config
{
VxIConfigChangeNotificationClient::VxIConfigChangeNotificationClient()
{
    InterfaceManager::getTypedInterface<VxIConfigItemChangeNotificationDispatcher>()->registerClient(this);
}

VxIConfigChangeNotificationClient::~VxIConfigChangeNotificationClient()
{
    // The dispatcher may already be gone at shut-down; a destructor must not throw.
    if (InterfaceManager::isInterfaceRegistered<VxIConfigItemChangeNotificationDispatcher>())
        InterfaceManager::getTypedInterface<VxIConfigItemChangeNotificationDispatcher>()->unregisterClient(this);
}
} // namespace VX::Config
