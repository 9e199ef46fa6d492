/*
 * Delivers a change record to the registered clients on the calling thread while other threads may
 * want to change the client list. itemChanged opens a DispatchScope, which holds the list shared
 * and marks the thread as dispatching. Registration and unregistration look for that mark and
 * either queue the change or apply it at once under the exclusive lock. When the outermost scope
 * ends, it releases the list and applies the queue in order.
 */
#include "Components/ProjectData/Typewrapper/VxProjectDataChangeNotificationDispatcher.h"

#include "Components/ProjectData/Typewrapper/VxProjectDataChangePropagationInhibitor.h"
#include "Infrastructure/Logging/VxLogging.h"
#include "Threading/SharedLock.h"
#include "Threading/UniqueLock.h"

#include <algorithm>
#include <unordered_map>

namespace VX::Data
{
namespace
{
// What the calling thread does with each dispatcher: how deeply it dispatches, and the registrations and
// unregistrations it made meanwhile, which wait for the end of its outermost dispatch.
struct ChangeDispatchThreadState
{
    int m_depth = 0;
    std::vector<std::pair<bool, VxIProjectDataChangeNotificationClientBase*>> m_pending;
};

// Keyed by dispatcher address. An entry exists while this thread dispatches there, so finding one
// means a change must be queued.
thread_local std::unordered_map<const void*, ChangeDispatchThreadState> t_change_dispatch_states;

ChangeDispatchThreadState* findChangeDispatchState(const void* dispatcher)
{
    const auto found = t_change_dispatch_states.find(dispatcher);
    return found == t_change_dispatch_states.end() ? nullptr : &found->second;
}
} // namespace

// Holds the client list shared for the outermost dispatch of the calling thread; at its end the changes the
// thread made meanwhile are applied.
class VxProjectDataChangeNotificationDispatcher::DispatchScope
{
public:
    // The outermost dispatch creates the thread's entry at depth 0, nested ones find it again. The
    // reference survives another dispatcher adding its entry, since unordered_map does not move
    // its elements.
    explicit DispatchScope(VxProjectDataChangeNotificationDispatcher& dispatcher)
        : m_dispatcher(dispatcher),
          m_state(t_change_dispatch_states[&dispatcher])
    {
        // A nested dispatch relies on the lock its outer one holds: locking shared again could
        // block behind a thread that waits for the exclusive lock.
        if (m_state.m_depth == 0)
            m_dispatcher.m_clients_lock.lock_shared();
        ++m_state.m_depth;
    }

    ~DispatchScope()
    {
        if (--m_state.m_depth > 0)
            return;
        // The shared lock must go first, as applying a change takes the same lock exclusively. The
        // queue is copied before the erase, which destroys the entry m_state refers to.
        m_dispatcher.m_clients_lock.unlock_shared();
        std::vector<PendingChange> pending;
        for (const auto& [isRegistration, client] : m_state.m_pending)
            pending.push_back({isRegistration, client});
        t_change_dispatch_states.erase(&m_dispatcher);
        if (!pending.empty())
            m_dispatcher.applyPendingChanges(std::move(pending));
    }

    DispatchScope(const DispatchScope&) = delete;
    DispatchScope& operator=(const DispatchScope&) = delete;

    // Whether this thread unregistered the client during its dispatch.
    bool isUnregisteredMeanwhile(const VxIProjectDataChangeNotificationClientBase* client) const
    {
        // Searching from the back lets the latest change decide: after unregister then register
        // the client is still called, after register then unregister it is not.
        const auto last = std::find_if(m_state.m_pending.rbegin(), m_state.m_pending.rend(),
                                       [client](const auto& change) { return change.second == client; });
        return last != m_state.m_pending.rend() && !last->first;
    }

private:
    VxProjectDataChangeNotificationDispatcher& m_dispatcher;
    ChangeDispatchThreadState& m_state;
};

VxProjectDataChangeNotificationDispatcher::~VxProjectDataChangeNotificationDispatcher() = default;

void VxProjectDataChangeNotificationDispatcher::itemChanged(std::shared_ptr<VxNotificationData> data)
{
    DispatchScope scope(*this);
    bool logged = false;
    for (std::size_t index = 0; index < m_clients.size(); ++index)
    {
        auto* const client = m_clients[index];
        // Tested again for each client, as the outcome can change during the loop.
        if (!VxProjectDataChangePropagationInhibitor::isChangePropagationEnabled() ||
            scope.isUnregisteredMeanwhile(client))
            continue;
        if (!logged)
        {
            StringConcatCustom text;
            text.appendCString("Project data item changed. ");
            text.append(data->toString());
            logMessage(LogLevelDebug, VxLogCategory::ProjDataTw, text);
            logged = true;
        }
        // Ends with the loop body, so the thread's count goes 0, 1, 0 around a call; if it lived
        // longer, the test above would skip the next client.
        VxProjectDataChangePropagationInhibitor reacting;
        client->projectDataItemChanged(data);
    }
}

void VxProjectDataChangeNotificationDispatcher::registerClient(VxIProjectDataChangeNotificationClientBase* client)
{
    StringConcatCustom text;
    text.appendCString("Register client for typewrapper change notificiation : ");
    text.append(client->getClientTypeName());
    logMessage(LogLevelDebug, VxLogCategory::ProjDataTw, text);

    if (auto* const state = findChangeDispatchState(this))
    {
        // A client queued here is not called for the change now being dispatched.
        state->m_pending.emplace_back(true, client);
        return;
    }
    applyChange({true, client});
}

void VxProjectDataChangeNotificationDispatcher::unregisterClient(VxIProjectDataChangeNotificationClientBase* client)
{
    if (auto* const state = findChangeDispatchState(this))
    {
        state->m_pending.emplace_back(false, client);
        return;
    }
    applyChange({false, client});
}

void VxProjectDataChangeNotificationDispatcher::applyChange(const PendingChange& change)
{
    Ostrel::Lib::Threading::UniqueLock lock(m_clients_lock);
    if (change.m_register)
    {
        m_clients.push_back(change.m_client);
        return;
    }
    const auto found = std::find(m_clients.begin(), m_clients.end(), change.m_client);
    if (found != m_clients.end())
        m_clients.erase(found);
}

void VxProjectDataChangeNotificationDispatcher::applyPendingChanges(std::vector<PendingChange> changes) noexcept
{
    try
    {
        // Order matters: a client registered and then unregistered during one dispatch is appended
        // and removed again.
        for (const auto& change : changes)
            applyChange(change);
    }
    catch (const std::exception& error)
    {
        StringConcatCustom text;
        text.appendCString("Applying change-notification client registrations failed: ");
        text.appendCString(error.what());
        logMessage(LogLevelError, VxLogCategory::ProjDataTw, text);
    }
}

void VxProjectDataChangeNotificationDispatcher::setRunLevel(RunLevel /*runLevel*/)
{
}

// Changes this thread has queued are not counted until its outermost dispatch ends.
std::size_t VxProjectDataChangeNotificationDispatcher::getClientCount() const
{
    // A thread that dispatches holds the list already.
    if (findChangeDispatchState(this) != nullptr)
        return m_clients.size();
    Ostrel::Lib::Threading::SharedLock lock(m_clients_lock);
    return m_clients.size();
}
} // namespace VX::Data
