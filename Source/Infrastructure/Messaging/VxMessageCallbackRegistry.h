#pragma once

#include "Infrastructure/Messaging/VxMessageCallbackSlot.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

namespace juce
{
class Message;
}

namespace VX::Messaging
{
// The registered callbacks per message id, each id's entries in registration order. An id's vector is
// created by its first registration and stays, possibly empty, until the registry is destroyed. Not locked
// itself: the message handler guards it with its registry lock.
class VxMessageCallbackRegistry
{
public:
    using Callback = VxMessageCallbackSlot::Callback;
    using Slot = std::shared_ptr<VxMessageCallbackSlot>;

    struct Entry
    {
        Slot slot;
        // Only compared, never dereferenced.
        void* receiver;
    };

    void addCallback(std::int32_t id, void* receiver, Callback callback);
    // Removes the receiver's entries under every id, keeping the order of the others, and retires them: a copy
    // taken earlier no longer calls them. Answers how many; the removed slots are appended to removed when given.
    int removeCallbacksOfReceiver(void* receiver, std::vector<Slot>* removed = nullptr);
    // True when no id holds an entry.
    bool isEmpty() const;
    // False when the id never had an entry; otherwise replaces the content of the vector with copies of the
    // id's callbacks (possibly none) and answers true. A copied callback does nothing once its entry is removed.
    bool getCallbacks(std::int32_t id, std::vector<Callback>& callbacks) const;

private:
    std::unordered_map<std::int32_t, std::vector<Entry>> m_callbacks;
};
} // namespace VX::Messaging
