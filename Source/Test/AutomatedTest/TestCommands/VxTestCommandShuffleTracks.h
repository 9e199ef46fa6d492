#pragma once

#include "Test/AutomatedTest/TestCommands/VxTestCommand.h"

namespace VX::Test::AutomatedTest
{
// Moves each track of side 0 in turn to a random position of the following side, round the sides. It
// starts once side 0 holds every track of the project.
class VxTestCommandShuffleTracks : public VxTestCommand<VxTestCommandId::MoveTracks>
{
public:
    void execute();
};
} // namespace VX::Test::AutomatedTest
