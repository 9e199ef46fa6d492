/*
 * Creates the project state and leaves its pointer with the InterfaceManager until destroy fetches
 * it.
 */
#include "Components/ProjectHandling/VxComponent_ProjectState.h"

#include "Components/ProjectHandling/VxProjectState.h"
#include "InterfaceManagement/InterfaceManager.h"

#include <memory>

namespace VX::Lifecycle
{
void VxComponent_ProjectState::create()
{
    auto state = std::make_unique<ProjectHandling::VxProjectState>();
    InterfaceManager::setInterface<ProjectHandling::VxIProjectState>(state.get());
    state.release();
}

void VxComponent_ProjectState::destroy()
{
    // Owns the state again until the end of the scope, so the interface entry is removed before
    // the object is deleted.
    std::unique_ptr<ProjectHandling::VxIProjectState> state(
        InterfaceManager::getTypedInterface<ProjectHandling::VxIProjectState>());
    InterfaceManager::removeInterface<ProjectHandling::VxIProjectState>();
}
} // namespace VX::Lifecycle
