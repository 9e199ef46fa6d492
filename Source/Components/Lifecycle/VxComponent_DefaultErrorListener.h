#pragma once

#include "Infrastructure/Lifecycle/VxComponentBase.h"

#include <memory>

namespace VX::Main
{
class VxDefaultErrorListener;
}

namespace VX::Lifecycle
{
// Lifecycle component 3: owns the default error listener; publishes nothing.
class VxComponent_DefaultErrorListener : public VxComponentBase
{
public:
    VxComponent_DefaultErrorListener();
    ~VxComponent_DefaultErrorListener() override;

    // A listener held already is deleted first.
    void create() override;
    void destroy() override;
    VxComponentId getComponentId() const override { return VxComponentId::DefaultErrorListener; }

private:
    std::unique_ptr<Main::VxDefaultErrorListener> m_listener;
};
} // namespace VX::Lifecycle
