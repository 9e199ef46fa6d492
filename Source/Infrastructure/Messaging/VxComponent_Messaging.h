#pragma once

#include "Infrastructure/Lifecycle/VxComponentBase.h"

namespace VX::Lifecycle
{
// Lifecycle component 18: publishes the messaging facade as VxIMessaging.
class VxComponent_Messaging : public VxComponentBase
{
public:
    void create() override;
    // Makes the message handler forget the facade before the facade goes.
    void destroy() override;
    VxComponentId getComponentId() const override { return VxComponentId::Messaging; }
};
} // namespace VX::Lifecycle
