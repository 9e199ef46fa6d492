/*
 * Holds one map from id to item pointer and type, plus the flag that gates registration. The flag
 * stops additions only; lookup and removal ignore it. Comparing the stored type on lookup is what
 * makes the static_cast in getConfigItem valid.
 */
#include "Infrastructure/ConfigManagement/VxConfigItemRegistry.h"

#include <map>

namespace VX::Config
{
namespace
{
struct RegistryEntry
{
    VxConfigItemHandle* item;
    std::type_index type;
};

struct Registry
{
    std::map<std::int32_t, RegistryEntry> items;
    bool registrationOpen = true;
};

Registry& registry()
{
    static Registry instance;
    return instance;
}
} // namespace

bool VxConfigItemRegistry::registerItem(std::int32_t id, VxConfigItemHandle* item, const std::type_info& type)
{
    auto& state = registry();
    if (!state.registrationOpen)
        return false;
    return state.items.emplace(id, RegistryEntry{item, std::type_index(type)}).second;
}

void VxConfigItemRegistry::unregisterItem(std::int32_t id, const VxConfigItemHandle* item)
{
    auto& items = registry().items;
    const auto found = items.find(id);
    // An item that was refused as a duplicate shares the id but not the pointer, so its removal
    // must leave the first item's entry alone.
    if (found != items.end() && found->second.item == item)
        items.erase(found);
}

VxConfigItemHandle* VxConfigItemRegistry::findItem(std::int32_t id, const std::type_info& type)
{
    const auto& items = registry().items;
    const auto found = items.find(id);
    // The type must match exactly: an item registered as VxConfigItemUInt32 is not found as
    // VxConfigItemInt.
    if (found == items.end() || found->second.type != std::type_index(type))
        return nullptr;
    return found->second.item;
}

bool VxConfigItemRegistry::isRegistrationOpen()
{
    return registry().registrationOpen;
}

void VxConfigItemRegistry::setRegistrationOpen(bool open)
{
    registry().registrationOpen = open;
}

bool VxConfigItemRegistry::isRegistered(std::int32_t id)
{
    return registry().items.count(id) != 0;
}

std::size_t VxConfigItemRegistry::getItemCount()
{
    return registry().items.size();
}
} // namespace VX::Config
