#pragma once

#include "InterfaceManagement/Interfaceable.h"

namespace VX::Test::AutomatedTest
{
// Hands out the objects that every automated test run shares.
class VxIAutomatedTestFactory : public Interfaceable, public InterfaceClass<VxIAutomatedTestFactory>
{
public:
    ~VxIAutomatedTestFactory() override = default;
};
} // namespace VX::Test::AutomatedTest
