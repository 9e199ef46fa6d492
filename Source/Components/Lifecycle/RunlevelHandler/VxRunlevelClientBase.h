#pragma once

#include "InterfaceManagement/Interfaceable.h"

namespace VX::Lifecycle
{
// An object that is told every run level without being a registered interface.
class VxRunlevelClientBase
{
public:
    virtual ~VxRunlevelClientBase() = default;
    virtual void setRunLevel(Interfaceable::RunLevel runLevel) = 0;
};
} // namespace VX::Lifecycle
