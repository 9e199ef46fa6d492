/*
 * Builds the machine, attaches its definition and publishes it under two interfaces; after create
 * no smart pointer owns it. destroy withdraws both entries and deletes it, so the two must be
 * called in pairs.
 */
#include "Infrastructure/StateMachine/VxComponent_StateMachine.h"

#include "Infrastructure/StateMachine/VxStateMachine.h"
#include "Infrastructure/StateMachine/VxStateMachineDefinition.h"
#include "InterfaceManagement/InterfaceManager.h"

#include <memory>

namespace VX::Lifecycle
{
using StateMachine::VxIStateMachine;
using StateMachine::VxIStateMachineClientRegistration;
using StateMachine::VxStateMachine;

void VxComponent_StateMachine::create()
{
    auto definition = std::make_shared<StateMachine::VxStateMachineDefinition<VxStateMachine>>();
    auto machine = std::make_unique<VxStateMachine>();
    machine->attachDefinition(definition);
    definition.reset();

    // A second machine is refused by the registry; the new one then goes again before it was ever seen.
    InterfaceManager::setInterface<VxIStateMachine>(machine.get());
    try
    {
        InterfaceManager::setInterface<VxIStateMachineClientRegistration>(&machine->getClientRegistration());
    }
    catch (...)
    {
        // The unique_ptr still owns the machine and deletes it on unwinding, so its registry entry
        // must go first or it would dangle.
        InterfaceManager::removeInterface<VxIStateMachine>();
        throw;
    }
    machine.release();
}

void VxComponent_StateMachine::destroy()
{
    InterfaceManager::removeInterface<VxIStateMachineClientRegistration>();
    auto* machine = InterfaceManager::getTypedInterface<VxIStateMachine>();
    // The pointer is fetched before this, because the registry entry is the way back to the
    // machine.
    InterfaceManager::removeInterface<VxIStateMachine>();
    delete machine;
}
} // namespace VX::Lifecycle
