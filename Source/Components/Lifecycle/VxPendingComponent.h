#pragma once

#include "Infrastructure/Lifecycle/VxComponentBase.h"

namespace VX::Lifecycle
{
// Holds the place of a component whose service is not part of the application yet: it keeps the creation
// order and the count of components complete, creates nothing and publishes nothing.
template <VxComponentId Id>
class VxPendingComponent : public VxComponentBase
{
public:
    void create() override {}
    void destroy() override {}
    VxComponentId getComponentId() const override { return Id; }
};
} // namespace VX::Lifecycle
