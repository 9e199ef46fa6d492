/*
 * Ties a listener's registration to its lifetime: the constructor adds it to the machine, the
 * destructor takes it out.
 */
#include "Infrastructure/StateMachine/VxIStateMachineListener.h"

#include "Infrastructure/StateMachine/VxIStateMachine.h"
#include "InterfaceManagement/InterfaceManager.h"

namespace VX::StateMachine
{
VxIStateMachineListener::VxIStateMachineListener()
{
    InterfaceManager::getTypedInterface<VxIStateMachine>()->addListener(this);
}

// Empty rather than pure, so a derived listener overrides just the callback it needs.
void VxIStateMachineListener::StateEntry(StateId /*state*/, EventPtr /*event*/)
{
}

void VxIStateMachineListener::StateExit(StateId /*state*/, EventPtr /*event*/)
{
}

VxIStateMachineListener::~VxIStateMachineListener()
{
    if (InterfaceManager::isInterfaceRegistered<VxIStateMachine>())
        InterfaceManager::getTypedInterface<VxIStateMachine>()->removeListener(this);
}
} // namespace VX::StateMachine
