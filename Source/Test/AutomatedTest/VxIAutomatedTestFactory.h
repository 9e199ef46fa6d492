#pragma once

#include "InterfaceManagement/Interfaceable.h"

#include <memory>

namespace VX::Test::AutomatedTest
{
class VxAutomatedTestHelper;
class VxAutomatedTestCaseExecutor;

// Hands out the objects that every automated test run shares.
class VxIAutomatedTestFactory : public Interfaceable, public InterfaceClass<VxIAutomatedTestFactory>
{
public:
    ~VxIAutomatedTestFactory() override = default;
    virtual std::shared_ptr<VxAutomatedTestHelper> getAutomatedTestHelper() const = 0;
    virtual std::shared_ptr<VxAutomatedTestCaseExecutor> getTestCaseExecutor() const = 0;
};
} // namespace VX::Test::AutomatedTest
