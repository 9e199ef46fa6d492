#pragma once

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace VX::StateMachine
{
// The listeners of one kind, in registration order; the same listener may be listed more than once. Adding
// and removing may happen on any thread while a notification pass runs: a pass works on a snapshot of the
// entries, and each call goes through its entry, which skips a listener removed meanwhile. Removing waits
// for a call of that entry running on another thread, so once removal has returned the listener is never
// called again through it.
template <class Listener>
class VxStateMachineListenerList
{
public:
    class Entry
    {
    public:
        explicit Entry(Listener* listener)
            : m_listener(listener)
        {
        }

        // Calls the function with the listener unless the entry has been removed; answers whether it did.
        template <class Call>
        bool invoke(Call&& call)
        {
            std::lock_guard lock(m_mutex);
            if (!m_registered)
                return false;
            m_calling_thread = std::this_thread::get_id();
            const CallingThreadReset reset{m_calling_thread};
            call(*m_listener);
            return true;
        }

        Listener* getListener() const { return m_listener; }

    private:
        friend class VxStateMachineListenerList;

        // Clears the calling thread however the call ends.
        struct CallingThreadReset
        {
            std::atomic<std::thread::id>& callingThread;
            ~CallingThreadReset() { callingThread = std::thread::id(); }
        };

        void markRemoved()
        {
            // A listener that removes itself from within its own call holds the entry's lock already.
            if (m_calling_thread.load() == std::this_thread::get_id())
            {
                m_registered = false;
                return;
            }
            std::lock_guard lock(m_mutex);
            m_registered = false;
        }

        Listener* const m_listener;
        std::mutex m_mutex;
        std::atomic<bool> m_registered{true};
        std::atomic<std::thread::id> m_calling_thread{};
    };

    using EntryPtr = std::shared_ptr<Entry>;

    void add(Listener* listener)
    {
        std::lock_guard lock(m_mutex);
        m_entries.push_back(std::make_shared<Entry>(listener));
    }

    // Removes the first entry of the listener; the others keep their order. False when it is not listed.
    bool remove(Listener* listener)
    {
        EntryPtr removed;
        {
            std::lock_guard lock(m_mutex);
            const auto found = std::find_if(m_entries.begin(), m_entries.end(),
                                            [listener](const EntryPtr& entry) { return entry->getListener() == listener; });
            if (found == m_entries.end())
                return false;
            removed = *found;
            m_entries.erase(found);
        }
        removed->markRemoved();
        return true;
    }

    std::vector<EntryPtr> snapshot() const
    {
        std::lock_guard lock(m_mutex);
        return m_entries;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<EntryPtr> m_entries;
};
} // namespace VX::StateMachine
