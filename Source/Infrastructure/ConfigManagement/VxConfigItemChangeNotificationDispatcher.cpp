/*
 * Passes each item change on to the registered clients by walking one vector of raw pointers,
 * which registration appends to and unregistration erases from.
 */
#include "Infrastructure/ConfigManagement/VxConfigItemChangeNotificationDispatcher.h"

#include "Infrastructure/ConfigManagement/VxIConfigChangeNotificationClient.h"

#include <algorithm>

namespace VX::Config
{
void VxConfigItemChangeNotificationDispatcher::setRunLevel(RunLevel /*runLevel*/)
{
}

void VxConfigItemChangeNotificationDispatcher::configItemChanged(std::int32_t itemId, VxConfigItemHandle& item)
{
    // A client must not register or unregister from inside this call: changing the vector would
    // invalidate the loop's iterators.
    for (auto* client : m_clients)
        client->configItemChanged(itemId, item);
}

void VxConfigItemChangeNotificationDispatcher::registerClient(VxIConfigChangeNotificationClient* client)
{
    m_clients.push_back(client);
}

void VxConfigItemChangeNotificationDispatcher::unregisterClient(VxIConfigChangeNotificationClient* client)
{
    const auto found = std::find(m_clients.begin(), m_clients.end(), client);
    if (found != m_clients.end())
        m_clients.erase(found);
}
} // namespace VX::Config
