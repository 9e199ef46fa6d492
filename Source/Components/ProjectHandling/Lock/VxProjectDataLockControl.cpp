/*
 * Keeps a process-wide list of constructor locations and decides from it whether a lock built in a
 * given function takes a real hold. A control object adds its location when built and removes one
 * matching entry when destroyed. isToLock cuts the class out of the caller's qualified function
 * name and compares it with the class of each entry. One mutex guards the entries, while their
 * version can be read without it.
 */
#include "Components/ProjectHandling/Lock/VxProjectDataLockControl.h"

#include "Utilities/VxAssertUtils.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <string_view>
#include <vector>

namespace VX::ProjectHandling
{
namespace
{
struct Registry
{
    std::mutex mutex;
    std::vector<VxSourceLocationInfo> entries;
    // Atomic because getRegistryVersion reads it without taking the mutex.
    std::atomic<std::uint64_t> version{0};
};

Registry& registry()
{
    static Registry instance;
    return instance;
}

// The parts of a qualified name between the "::" separators that stand outside template brackets.
std::vector<std::string_view> splitQualifiedName(std::string_view name)
{
    std::vector<std::string_view> parts;
    int depth = 0;
    std::size_t start = 0;
    for (std::size_t position = 0; position < name.size(); ++position)
    {
        const char character = name[position];
        if (character == '<')
            ++depth;
        else if (character == '>' && depth > 0)
            --depth;
        else if (depth == 0 && character == ':' && position + 1 < name.size() && name[position + 1] == ':')
        {
            parts.push_back(name.substr(start, position - start));
            start = position + 2;
            ++position;
        }
    }
    // Pushed even when empty, so the result has at least one part and callers may use back().
    parts.push_back(name.substr(start));
    return parts;
}

// The qualified class of a member function: everything in front of the function's own name.
std::string_view enclosingScope(std::string_view name, const std::vector<std::string_view>& parts)
{
    // The parts must view the same buffer as the name, since the length is a pointer distance: for
    // "A::B::f" it is 6, and dropping the separator leaves "A::B"; a bare "f" gives an empty view.
    const auto& last = parts.back();
    const auto length = static_cast<std::size_t>(last.data() - name.data());
    return length >= 2 ? name.substr(0, length - 2) : std::string_view();
}

std::string_view enclosingScope(std::string_view name)
{
    return enclosingScope(name, splitQualifiedName(name));
}
} // namespace

VxProjectDataLockControl::VxProjectDataLockControl(std::string owner_type_name, VxSourceLocationInfo location)
    : m_owner_type_name(std::move(owner_type_name))
    , m_location(std::move(location))
{
    auto& instance = registry();
    std::lock_guard guard(instance.mutex);
    instance.entries.push_back(m_location);
    // Raised after the entry is in place: whoever reads the new version and then searches finds
    // the entry.
    ++instance.version;
}

VxProjectDataLockControl::~VxProjectDataLockControl()
{
    auto& instance = registry();
    std::lock_guard guard(instance.mutex);
    // Owners built by the same constructor leave equal entries. Removing just one keeps the class
    // exempt until the last of them is gone.
    const auto found = std::find_if(instance.entries.begin(), instance.entries.end(), [this](const auto& entry) {
        return entry.getFile() == m_location.getFile() && entry.getLine() == m_location.getLine();
    });
    if (found != instance.entries.end())
        instance.entries.erase(found);
    ++instance.version;
}

// The caller's class must equal a registered constructor's class exactly: a match on a part of the name
// would exempt free functions of the namespaces around that class as well.
bool VxProjectDataLockControl::isToLock(const VxSourceLocationInfo& location)
{
    const std::string_view function = location.getFunction();
    const auto parts = splitQualifiedName(function);
    VX_ASSERT(parts.size() > 1);
    // A name without a scope cannot belong to a registered class, so the lock is taken for real.
    if (parts.size() <= 1)
        return true;

    const auto caller_class = enclosingScope(function, parts);
    auto& instance = registry();
    std::lock_guard guard(instance.mutex);
    return std::none_of(instance.entries.begin(), instance.entries.end(), [caller_class](const auto& entry) {
        return !caller_class.empty() && enclosingScope(entry.getFunction()) == caller_class;
    });
}

std::uint64_t VxProjectDataLockControl::getRegistryVersion()
{
    return registry().version.load();
}
} // namespace VX::ProjectHandling
