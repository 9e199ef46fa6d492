#pragma once

#include "Infrastructure/Lifecycle/VxStartupState.h"

#include <atomic>

namespace VX::Lifecycle
{
// The process-wide start-up state. The start-up steps advance it; other parts read it to decide what to
// do in which phase of the start-up.
class VxStartupHandler
{
public:
    static VxStartupHandler& getInstance();

    // Stores the state and logs it; a state that is not beyond the current one fails the precondition
    // (and is stored all the same when the assertion mode lets execution go on).
    void setStartupState(VxStartupState startupState);
    VxStartupState getStartupState() const;
    // Whether the current state is the given one or beyond it.
    bool isStatePassed(VxStartupState startupState) const;

private:
    VxStartupHandler() = default;

    // Written on the message thread during start-up; read from any thread.
    std::atomic<VxStartupState> m_startup_state{VxStartupState::Unknown};
};
} // namespace VX::Lifecycle
