#pragma once

#include "Infrastructure/Lifecycle/VxComponentBase.h"

namespace VX::Lifecycle
{
// Lifecycle component 11: the project state flags, published under VxIProjectState before the project
// handler is created.
class VxComponent_ProjectState : public VxComponentBase
{
public:
    void create() override;
    void destroy() override;
    VxComponentId getComponentId() const override { return VxComponentId::ProjectState; }
};
} // namespace VX::Lifecycle
