#pragma once

#include "Components/ProjectData/Typewrapper/VxIProjectDataChangeNotificationClientBase.h"
#include "Components/ProjectData/Typewrapper/VxIProjectDataChangeNotificationDispatcher.h"
#include "InterfaceManagement/InterfaceManager.h"
#include "Util/TypeName.h"

#include <string>

namespace VX::Data
{
namespace detail
{
// The unregistration of a client that is going away; never throws (it runs in destructors).
void unregisterChangeNotificationClient(VxIProjectDataChangeNotificationClientBase* client) noexcept;
} // namespace detail

// Base of a change-notification client of class Client. The client registers in its constructor
// (registerWithDispatcher) once it is fully built; this base unregisters it when it is destroyed. A client
// that other threads may notify unregisters first thing in its own destructor (unregisterFromDispatcher),
// before its members go: unregistration waits for dispatches running on other threads.
template <typename Client>
class VxProjectDataChangeNotificationClient : public VxIProjectDataChangeNotificationClientBase
{
public:
    ~VxProjectDataChangeNotificationClient() override { detail::unregisterChangeNotificationClient(this); }

    std::string getClientTypeName() override { return Ostrel::Lib::Util::typeNameOf<Client>(); }

protected:
    VxProjectDataChangeNotificationClient() = default;
    VxProjectDataChangeNotificationClient(const VxProjectDataChangeNotificationClient&) = default;
    VxProjectDataChangeNotificationClient& operator=(const VxProjectDataChangeNotificationClient&) = default;

    // Registers with the dispatcher registered now; throws "Interface not found: " when there is none.
    void registerWithDispatcher()
    {
        InterfaceManager::getTypedInterface<VxIProjectDataChangeNotificationDispatcher>()->registerClient(this);
    }

    // Removes one registration of this client, when a dispatcher is registered; never throws.
    void unregisterFromDispatcher() noexcept { detail::unregisterChangeNotificationClient(this); }
};
} // namespace VX::Data
