/*
 * Keeps a process-wide list of descriptions, one for each piece of work still running. The pointer
 * from begin owns an entry that adds itself on construction and removes itself on destruction,
 * both under the list's mutex.
 */
#include "Components/ProjectHandling/VxWorkUnderWay.h"

#include <list>
#include <mutex>

namespace VX::ProjectHandling
{
namespace
{
struct WorkUnderWayList
{
    std::mutex mutex;
    std::list<juce::String> descriptions;
};

WorkUnderWayList& workUnderWayList()
{
    static WorkUnderWayList list;
    return list;
}

// Takes its entry off the list when the last copy of the answer goes.
class WorkUnderWayEntry
{
public:
    explicit WorkUnderWayEntry(const juce::String& what)
    {
        auto& list = workUnderWayList();
        const std::lock_guard<std::mutex> lock(list.mutex);
        // Appending keeps the oldest work at the front, where describe reads it. List iterators
        // stay valid while other entries come and go.
        m_entry = list.descriptions.insert(list.descriptions.end(), what);
    }
    ~WorkUnderWayEntry()
    {
        auto& list = workUnderWayList();
        const std::lock_guard<std::mutex> lock(list.mutex);
        list.descriptions.erase(m_entry);
    }
    // A copy would erase the same iterator twice.
    WorkUnderWayEntry(const WorkUnderWayEntry&) = delete;
    WorkUnderWayEntry& operator=(const WorkUnderWayEntry&) = delete;

private:
    std::list<juce::String>::iterator m_entry;
};
} // namespace

std::shared_ptr<const void> VxWorkUnderWay::begin(const juce::String& what)
{
    // The shared pointer remembers the real type, so the entry's destructor runs despite the void.
    return std::make_shared<const WorkUnderWayEntry>(what);
}

juce::String VxWorkUnderWay::describe()
{
    auto& list = workUnderWayList();
    const std::lock_guard<std::mutex> lock(list.mutex);
    return list.descriptions.empty() ? juce::String() : list.descriptions.front();
}
} // namespace VX::ProjectHandling
