#pragma once

#include "Infrastructure/Lifecycle/VxComponentId.h"

namespace VX::Lifecycle
{
// A long-lived service: created in the fixed order at start-up, destroyed in reverse order at shut-down.
class VxComponentBase
{
public:
    virtual ~VxComponentBase() = default;
    // Creates the service and publishes it in the interface registry.
    virtual void create() = 0;
    // Withdraws the service from the registry and deletes it.
    virtual void destroy() = 0;
    virtual VxComponentId getComponentId() const = 0;
};
} // namespace VX::Lifecycle
