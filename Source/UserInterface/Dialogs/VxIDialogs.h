#pragma once

#include "InterfaceManagement/Interfaceable.h"

namespace VX::UI
{
// The one service through which every dialog of the application is opened.
class VxIDialogs : public Interfaceable, public InterfaceClass<VxIDialogs>
{
public:
    ~VxIDialogs() override = default;
};
} // namespace VX::UI
