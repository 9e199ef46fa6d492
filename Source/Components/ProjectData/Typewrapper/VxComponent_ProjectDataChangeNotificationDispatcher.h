#pragma once

#include "Infrastructure/Lifecycle/VxComponentBase.h"

namespace VX::Lifecycle
{
// Lifecycle component 5: publishes the project-data change-notification dispatcher under
// VxIProjectDataChangeNotificationDispatcher.
class VxComponent_ProjectDataChangeNotificationDispatcher : public VxComponentBase
{
public:
    void create() override;
    void destroy() override;
    VxComponentId getId() const override { return VxComponentId::ProjectDataChangeNotificationDispatcher; }
};
} // namespace VX::Lifecycle
