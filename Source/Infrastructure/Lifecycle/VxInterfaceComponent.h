#pragma once

#include "Infrastructure/Lifecycle/VxComponentBase.h"
#include "InterfaceManagement/InterfaceManager.h"

#include <memory>
#include <type_traits>

namespace VX::Lifecycle
{
// The component of a service that needs nothing but its default constructor: create makes a new Impl and
// publishes it under I; destroy withdraws it and deletes it. The registry only points to the object.
template <VxComponentId Id, typename I, typename Impl>
class VxInterfaceComponent : public VxComponentBase
{
    static_assert(std::is_base_of_v<I, Impl>, "the implementation must derive its interface");

public:
    void create() override
    {
        auto object = std::make_unique<Impl>();
        InterfaceManager::setInterface<I>(object.get());
        object.release();
    }

    void destroy() override
    {
        std::unique_ptr<I> object(InterfaceManager::getTypedInterface<I>());
        InterfaceManager::removeInterface<I>();
    }

    VxComponentId getComponentId() const override { return Id; }
};
} // namespace VX::Lifecycle
