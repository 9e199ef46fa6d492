#pragma once

#include <cstdint>
#include <functional>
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
    using Callback = std::function<void(const juce::Message&)>;

    struct Entry
    {
        Callback callback;
        // Only compared, never dereferenced.
        void* receiver;
    };

    void addCallback(std::int32_t id, void* receiver, Callback callback);
    // Removes the receiver's entries under every id, keeping the order of the others; answers how many.
    int removeCallbacksOfReceiver(void* receiver);
    // True when no id holds an entry.
    bool isEmpty() const;
    // False when the id never had an entry; otherwise replaces the content of the vector with copies of the
    // id's callbacks (possibly none) and answers true.
    bool getCallbacks(std::int32_t id, std::vector<Callback>& callbacks) const;

private:
    std::unordered_map<std::int32_t, std::vector<Entry>> m_callbacks;
};
} // namespace VX::Messaging
