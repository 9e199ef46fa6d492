#include "Components/Lifecycle/RunlevelHandler/VxRunlevelHandler.h"

#include "Utilities/VxAssertUtils.h"

#include <algorithm>

namespace VX::Lifecycle
{
void VxRunlevelHandler::registerClient(VxRunlevelClientBase* client)
{
    if (std::find(m_clients.begin(), m_clients.end(), client) != m_clients.end())
    {
        VX_ASSERT(!"Attempt to add client a second time");
        return;
    }
    m_clients.push_back(client);
}

void VxRunlevelHandler::unregisterClient(VxRunlevelClientBase* client)
{
    const auto found = std::find(m_clients.begin(), m_clients.end(), client);
    if (found != m_clients.end())
        m_clients.erase(found);
}

void VxRunlevelHandler::setRunLevel(Interfaceable::RunLevel runLevel)
{
    // By index: a client that leaves while it is told must not invalidate the walk.
    for (std::size_t index = 0; index < m_clients.size(); ++index)
        m_clients[index]->setRunLevel(runLevel);
}
} // namespace VX::Lifecycle
