#pragma once

#include "Infrastructure/ConfigManagement/VxIConfigChangeNotification.h"

namespace VX::Config
{
// Base of every object that hears about item changes: it registers with the registered dispatcher when
// constructed and unregisters when destroyed.
class VxIConfigChangeNotificationClient : public VxIConfigChangeNotification
{
public:
    VxIConfigChangeNotificationClient();
    ~VxIConfigChangeNotificationClient() override;

    VxIConfigChangeNotificationClient(const VxIConfigChangeNotificationClient&) = delete;
    VxIConfigChangeNotificationClient& operator=(const VxIConfigChangeNotificationClient&) = delete;
};
} // namespace VX::Config
