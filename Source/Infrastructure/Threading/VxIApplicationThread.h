#pragma once

#include "Infrastructure/Lifecycle/VxAsyncTaskId.h"
#include "InterfaceManagement/Interfaceable.h"

#include <string>

namespace VX::Threading
{
// A thread the application creates itself: started once, stopped on request, its end observable.
class VxIApplicationThread : public Interfaceable, public InterfaceClass<VxIApplicationThread>
{
public:
    ~VxIApplicationThread() override = default;
    void setRunLevel(RunLevel runLevel) override = 0;
    virtual void start() = 0;
    virtual void requestStop() = 0;
    virtual void threadFunction() = 0;
    // The id under which the thread's end is reported to the shutdown synchronizer.
    virtual Lifecycle::VxAsyncTaskId getThreadType() const = 0;
    virtual std::string getName() const = 0;
    virtual bool isFinished() const = 0;
    virtual void stopAndWait() = 0;
};
} // namespace VX::Threading
