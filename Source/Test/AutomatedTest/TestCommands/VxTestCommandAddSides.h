#pragma once

#include "Test/AutomatedTest/TestCommands/VxTestCommand.h"

namespace VX::Test::AutomatedTest
{
// Adds as many sides as a project may have at most, one after the other.
class VxTestCommandAddSides : public VxTestCommand<VxTestCommandId::AddSides>
{
public:
    void execute();
};
} // namespace VX::Test::AutomatedTest
