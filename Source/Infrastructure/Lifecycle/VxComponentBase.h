#pragma once

#include "Infrastructure/Lifecycle/VxComponentId.h"

namespace VX::Lifecycle
{
// A long-lived service: created in the fixed order at start-up, destroyed in reverse order at shut-down.
class VxComponentBase
{
public:
    virtual ~VxComponentBase() = default;
    virtual void create() = 0;
    virtual void destroy() = 0;
    virtual VxComponentId getId() const = 0;
};
} // namespace VX::Lifecycle
