/*
 * Ties the default error listener's lifetime to the component's create and destroy calls.
 */
#include "Components/Lifecycle/VxComponent_DefaultErrorListener.h"

#include "Components/Lifecycle/VxDefaultErrorListener.h"

namespace VX::Lifecycle
{
VxComponent_DefaultErrorListener::VxComponent_DefaultErrorListener() = default;

// Defaulted here because deleting the listener needs its full type, which the header only
// declares.
VxComponent_DefaultErrorListener::~VxComponent_DefaultErrorListener() = default;

void VxComponent_DefaultErrorListener::create()
{
    m_listener.reset();
    m_listener = std::make_unique<Main::VxDefaultErrorListener>();
}

void VxComponent_DefaultErrorListener::destroy()
{
    m_listener.reset();
}
} // namespace VX::Lifecycle
