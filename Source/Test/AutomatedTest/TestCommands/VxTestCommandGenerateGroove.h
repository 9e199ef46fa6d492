#pragma once

#include "Test/AutomatedTest/TestCommands/VxTestCommand.h"

namespace VX::Test::AutomatedTest
{
// Generates the groove as the user would ask for it.
class VxTestCommandGenerateGroove : public VxTestCommand<VxTestCommandId::GenerateGroove>
{
public:
    void execute();
};
} // namespace VX::Test::AutomatedTest
