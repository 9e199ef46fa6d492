#pragma once

#include "Infrastructure/Lifecycle/VxStartupHandler.h"

namespace VX::Lifecycle
{
// What a start-up step gets of the start-up handler: it can advance the state and nothing else.
class VxStartupHandlerProxy
{
public:
    explicit VxStartupHandlerProxy(VxStartupHandler& handler)
        : m_handler(&handler)
    {
    }

    void setStartupState(VxStartupState startupState) { m_handler->setStartupState(startupState); }

private:
    VxStartupHandler* m_handler;
};
} // namespace VX::Lifecycle
