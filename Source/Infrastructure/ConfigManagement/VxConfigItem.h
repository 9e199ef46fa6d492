#pragma once

#include "Infrastructure/ConfigManagement/ItemFlags.h"
#include "Infrastructure/ConfigManagement/VxConfigItemRegistry.h"
#include "Infrastructure/ConfigManagement/VxIConfigItemChangeNotificationDispatcher.h"
#include "InterfaceManagement/InterfaceManager.h"
#include "Typewrapper/Wrapper.h"

#include <cstdint>

namespace VX::Config
{
// A built-in setting: a typed value with a fixed id and a compiled-in default. Constructing it enters it
// into the item registry (while registration is open); destroying it takes it out again. Its hooks do no
// locking; the validation is the one of its mixins (a range, read-only), otherwise every value is accepted.
template <typename T, template <typename> class... Mixins>
class VxConfigItem : public Ostrel::Typewrapper::Wrapper<T, Mixins...>, public VxConfigItemHandle
{
public:
    using ValueType = T;

    VxConfigItem(std::int32_t itemId, const T& initialValue)
        : Ostrel::Typewrapper::Wrapper<T, Mixins...>(initialValue),
          m_item_id(itemId)
    {
        registerConfigItem(itemId, this);
    }

    // Copies value, default, mixin data, flags and id; the copy is not registered.
    VxConfigItem(const VxConfigItem&) = default;
    VxConfigItem& operator=(const VxConfigItem&) = delete;

    ~VxConfigItem() override { VxConfigItemRegistry::unregisterItem(m_item_id, this); }

    std::int32_t getItemId() const { return m_item_id; }

    // Flags and origin play no part: the registered dispatcher hears of the item.
    void notifyChange(int /*flags*/, int /*origin*/) override
    {
        InterfaceManager::getTypedInterface<VxIConfigItemChangeNotificationDispatcher>()->configItemChanged(
            m_item_id, *this);
    }

private:
    std::int32_t m_item_id;
};
} // namespace VX::Config
