#pragma once

#include "Infrastructure/Lifecycle/VxComponentBase.h"

namespace VX::Lifecycle
{
// Starts the message handler first of all components and ends it last.
class VxComponent_MessageHandler : public VxComponentBase
{
public:
    void create() override;
    void destroy() override;
    VxComponentId getComponentId() const override { return VxComponentId::MessageHandler; }
};
} // namespace VX::Lifecycle
