#pragma once

#include "Infrastructure/Lifecycle/VxComponentBase.h"

namespace VX::Lifecycle
{
// Lifecycle component 19: publishes the configuration item change dispatcher and the configuration manager.
class VxComponent_ConfigManager : public VxComponentBase
{
public:
    void create() override;
    void destroy() override;
    VxComponentId getComponentId() const override { return VxComponentId::ConfigManager; }
};
} // namespace VX::Lifecycle
