#pragma once

#include "Infrastructure/ConfigManagement/VxIConfigChangeNotification.h"
#include "InterfaceManagement/Interfaceable.h"

namespace VX::Config
{
class VxIConfigChangeNotificationClient;

// Hands every notified item change to the registered clients, in registration order.
class VxIConfigItemChangeNotificationDispatcher : public VxIConfigChangeNotification,
                                                  public Interfaceable,
                                                  public InterfaceClass<VxIConfigItemChangeNotificationDispatcher>
{
public:
    virtual void registerClient(VxIConfigChangeNotificationClient* client) = 0;
    virtual void unregisterClient(VxIConfigChangeNotificationClient* client) = 0;
};
} // namespace VX::Config
