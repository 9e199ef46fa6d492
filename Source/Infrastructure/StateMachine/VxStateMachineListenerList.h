#pragma once

#include <algorithm>
#include <condition_variable>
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
// for the calls of that entry running on other threads, so once removal has returned the listener is never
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

        // Calls the function with the listener unless the entry has been removed; answers whether it did. No
        // lock is held during the call: it may open a modal loop, which delivers further notifications to this
        // same entry on this same thread.
        template <class Call>
        bool invoke(Call&& call)
        {
            const auto caller = std::this_thread::get_id();
            {
                std::lock_guard lock(m_mutex);
                if (!m_registered)
                    return false;
                m_calling_threads.push_back(caller);
            }
            const CallEnd end{*this, caller};
            call(*m_listener);
            return true;
        }

        Listener* getListener() const { return m_listener; }

    private:
        friend class VxStateMachineListenerList;

        // Ends the record of one call however the call ends.
        struct CallEnd
        {
            Entry& entry;
            std::thread::id caller;
            ~CallEnd()
            {
                {
                    std::lock_guard lock(entry.m_mutex);
                    auto& threads = entry.m_calling_threads;
                    threads.erase(std::find(threads.begin(), threads.end(), caller));
                }
                entry.m_call_ended.notify_all();
            }
        };

        // The calls of the removing thread lie below it on its own stack: waiting for them would never end.
        void markRemoved()
        {
            const auto self = std::this_thread::get_id();
            std::unique_lock lock(m_mutex);
            m_registered = false;
            m_call_ended.wait(lock, [this, self] {
                return std::all_of(m_calling_threads.begin(), m_calling_threads.end(),
                                   [self](const std::thread::id& thread) { return thread == self; });
            });
        }

        Listener* const m_listener;
        std::mutex m_mutex;
        std::condition_variable m_call_ended;
        bool m_registered = true;
        // One element per running call; a thread appears more than once while its calls nest.
        std::vector<std::thread::id> m_calling_threads;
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
