#pragma once

#include "Test/AutomatedTest/VxIAutomatedTestFactory.h"

namespace VX::Test::AutomatedTest
{
// The automated-test factory; it ignores run levels.
class VxAutomatedTestFactory : public VxIAutomatedTestFactory
{
public:
    void setRunLevel(RunLevel runLevel) override;
};
} // namespace VX::Test::AutomatedTest
