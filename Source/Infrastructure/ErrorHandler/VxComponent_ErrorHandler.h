#pragma once

#include "Infrastructure/Lifecycle/VxComponentBase.h"

namespace VX::Lifecycle
{
// Switches the error handler on at start-up and off at shut-down.
class VxComponent_ErrorHandler : public VxComponentBase
{
public:
    void create() override;
    void destroy() override;
    VxComponentId getComponentId() const override { return VxComponentId::ErrorHandler; }
};
} // namespace VX::Lifecycle
