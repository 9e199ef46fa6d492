#pragma once

#include "Infrastructure/ConfigManagement/ItemFlags.h"

#include <cstddef>
#include <cstdint>
#include <typeindex>
#include <typeinfo>

namespace VX::Config
{
// Process-wide map from item id to item. It owns no item. Registration is open until the configuration
// manager has constructed its items; an item leaves the map when it is destroyed, and a destroyed manager
// opens registration again, so a later manager registers afresh. Not locked: it changes only while the
// components are created and destroyed, before and after other threads read it.
class VxConfigItemRegistry
{
public:
    VxConfigItemRegistry() = delete;

    // False when registration is closed or the id is taken (the first item registered under an id stays).
    static bool registerItem(std::int32_t id, VxConfigItemHandle* item, const std::type_info& type);
    // Removes the entry of the id only when it is this item.
    static void unregisterItem(std::int32_t id, const VxConfigItemHandle* item);
    // The item registered under the id when it has the given type; otherwise none.
    static VxConfigItemHandle* findItem(std::int32_t id, const std::type_info& type);

    static bool isRegistrationOpen();
    static void setRegistrationOpen(bool open);
    static bool isRegistered(std::int32_t id);
    static std::size_t getItemCount();
};

template <typename Item>
bool registerConfigItem(std::int32_t id, Item* item)
{
    return VxConfigItemRegistry::registerItem(id, item, typeid(Item));
}

// The registered item of the id, or none when no item of that type was registered under it.
template <typename Item>
Item* getConfigItem(std::int32_t id)
{
    return static_cast<Item*>(VxConfigItemRegistry::findItem(id, typeid(Item)));
}
} // namespace VX::Config
