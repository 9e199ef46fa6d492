#pragma once

#include "Components/ProjectData/Typewrapper/VxProjectDataChangeNotificationDispatcher.h"
#include "Infrastructure/Lifecycle/VxInterfaceComponent.h"

namespace VX::Lifecycle
{
// Lifecycle component 5: publishes the project-data change-notification dispatcher under
// VxIProjectDataChangeNotificationDispatcher.
using VxComponent_ProjectDataChangeNotificationDispatcher =
    VxInterfaceComponent<VxComponentId::ProjectDataChangeNotificationDispatcher,
                         Data::VxIProjectDataChangeNotificationDispatcher, Data::VxProjectDataChangeNotificationDispatcher>;
} // namespace VX::Lifecycle
