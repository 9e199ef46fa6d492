#pragma once

#include "Test/AutomatedTest/TestCommands/VxTestCommand.h"

namespace VX::Test::AutomatedTest
{
// Adds one side.
class VxTestCommandAddSide : public VxTestCommand<VxTestCommandId::AddSides>
{
public:
    void execute();
};
} // namespace VX::Test::AutomatedTest
