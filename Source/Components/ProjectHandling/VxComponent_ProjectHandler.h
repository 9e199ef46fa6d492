#pragma once

#include "Infrastructure/Lifecycle/VxComponentBase.h"

namespace VX::Lifecycle
{
// Lifecycle component 10: the project handler, published under VxIProjectHandler after the project state.
class VxComponent_ProjectHandler : public VxComponentBase
{
public:
    void create() override;
    void destroy() override;
    VxComponentId getComponentId() const override { return VxComponentId::ProjectHandler; }
};
} // namespace VX::Lifecycle
