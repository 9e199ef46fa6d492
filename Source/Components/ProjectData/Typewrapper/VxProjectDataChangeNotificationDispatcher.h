#pragma once

#include "Components/ProjectData/Typewrapper/VxIProjectDataChangeNotificationDispatcher.h"
#include "Threading/SharedMutexWrapper.h"

#include <boost/thread/shared_mutex.hpp>

#include <memory>
#include <vector>

namespace VX::Data
{
// Hands every change record, on the changing thread, to each registered client in registration order while
// change propagation is enabled on that thread; each client is called with propagation inhibited, so the
// changes it makes while reacting reach nobody.
//
// Threads dispatch while others (dialogs) register and unregister: the client list is held shared by the
// outermost dispatch of a thread and exclusively by registration and unregistration, so a client that has
// unregistered is never called afterwards. A thread that registers or unregisters while it is itself
// dispatching (a reaction that builds or destroys a client) cannot take the list exclusively: its changes
// wait until its outermost dispatch ends, and a client it unregistered is no longer called meanwhile.
class VxProjectDataChangeNotificationDispatcher : public VxIProjectDataChangeNotificationDispatcher
{
public:
    VxProjectDataChangeNotificationDispatcher() = default;
    ~VxProjectDataChangeNotificationDispatcher() override;

    VxProjectDataChangeNotificationDispatcher(const VxProjectDataChangeNotificationDispatcher&) = delete;
    VxProjectDataChangeNotificationDispatcher& operator=(const VxProjectDataChangeNotificationDispatcher&) = delete;

    void itemChanged(std::shared_ptr<VxNotificationData> data) override;
    // Appends the client, also when it is registered already.
    void registerClient(VxIProjectDataChangeNotificationClientBase* client) override;
    // Removes the first registration of the client; nothing when it has none.
    void unregisterClient(VxIProjectDataChangeNotificationClientBase* client) override;
    void setRunLevel(RunLevel runLevel) override;

    std::size_t getClientCount() const;

private:
    class DispatchScope;
    struct PendingChange
    {
        bool m_register;
        VxIProjectDataChangeNotificationClientBase* m_client;
    };

    void applyChange(const PendingChange& change);
    void applyPendingChanges(std::vector<PendingChange> changes) noexcept;

    mutable Ostrel::Lib::Threading::SharedMutexWrapper<boost::shared_mutex> m_clients_lock;
    std::vector<VxIProjectDataChangeNotificationClientBase*> m_clients;
};
} // namespace VX::Data
