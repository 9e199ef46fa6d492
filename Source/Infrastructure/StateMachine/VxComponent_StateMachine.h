#pragma once

#include "Infrastructure/Lifecycle/VxComponentBase.h"

namespace VX::Lifecycle
{
// Creates the processing state machine and registers it as VxIStateMachine and its client registration as
// VxIStateMachineClientRegistration; destroy removes both and deletes the machine. The machine lives in the
// registry only. Needs the message handler; the transitions are defined when the initial state is set.
class VxComponent_StateMachine : public VxComponentBase
{
public:
    void create() override;
    void destroy() override;
    VxComponentId getComponentId() const override { return VxComponentId::StateMachine; }
};
} // namespace VX::Lifecycle
