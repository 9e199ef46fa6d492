#pragma once

#include "InterfaceManagement/Interfaceable.h"

namespace VX::UI
{
// A resource that the run level builds (Initializing) and releases (Shutdown).
class VxIResource : public Interfaceable, public InterfaceClass<VxIResource>
{
public:
    ~VxIResource() override = default;
    // Initializing: initialise; Running: nothing; Shutdown: release; any other level is reported.
    void setRunLevel(RunLevel runLevel) override;
    virtual void initialise() = 0;
    virtual void release() = 0;
};
} // namespace VX::UI
