#pragma once

#include "Infrastructure/Lifecycle/VxAsyncTaskId.h"
#include "InterfaceManagement/Interfaceable.h"

namespace VX::Lifecycle
{
// Lets the application quit only after its background tasks have ended: each task reports its end here.
class VxIShutdownSynchronizer : public Interfaceable, public InterfaceClass<VxIShutdownSynchronizer>
{
public:
    ~VxIShutdownSynchronizer() override = default;
    void setRunLevel(RunLevel runLevel) override = 0;
    // Stops the background work and returns when every task has reported its end.
    virtual void waitForAsynchronousTasks() = 0;
    virtual void reportTaskFinished(VxAsyncTaskId taskId) = 0;
};
} // namespace VX::Lifecycle
