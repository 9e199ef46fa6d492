#include "Infrastructure/StateMachine/VxIStateMachineListenerTesting.h"

#include "Infrastructure/StateMachine/VxIStateMachine.h"
#include "InterfaceManagement/InterfaceManager.h"

namespace VX::StateMachine
{
VxIStateMachineListenerTesting::VxIStateMachineListenerTesting()
{
    InterfaceManager::getTypedInterface<VxIStateMachine>()->addSecondaryListener(this);
}

void VxIStateMachineListenerTesting::eventProcessed(std::int32_t /*eventNumber*/)
{
}

VxIStateMachineListenerTesting::~VxIStateMachineListenerTesting()
{
    // Test listeners are destroyed before the machine; should one outlive it, nothing may leave a destructor.
    if (InterfaceManager::isInterfaceRegistered<VxIStateMachine>())
        InterfaceManager::getTypedInterface<VxIStateMachine>()->removeSecondaryListener(this);
}
} // namespace VX::StateMachine
