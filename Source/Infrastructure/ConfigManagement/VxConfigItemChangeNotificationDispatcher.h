#pragma once

#include "Infrastructure/ConfigManagement/VxIConfigItemChangeNotificationDispatcher.h"

#include <vector>

namespace VX::Config
{
// Keeps the clients (not owned) in registration order. Not locked: clients change only while they are
// constructed and destroyed.
class VxConfigItemChangeNotificationDispatcher : public VxIConfigItemChangeNotificationDispatcher
{
public:
    void setRunLevel(RunLevel runLevel) override;
    void configItemChanged(std::int32_t itemId, VxConfigItemHandle& item) override;
    void registerClient(VxIConfigChangeNotificationClient* client) override;
    // Removes the first entry of the client; an unknown client changes nothing.
    void unregisterClient(VxIConfigChangeNotificationClient* client) override;

    const std::vector<VxIConfigChangeNotificationClient*>& getClients() const { return m_clients; }

private:
    std::vector<VxIConfigChangeNotificationClient*> m_clients;
};
} // namespace VX::Config
