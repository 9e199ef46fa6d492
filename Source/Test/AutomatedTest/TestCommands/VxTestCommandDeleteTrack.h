#pragma once

#include "Test/AutomatedTest/TestCommands/VxTestCommand.h"

namespace VX::Test::AutomatedTest
{
// Selects a track in the tracks section, then removes it.
class VxTestCommandDeleteTrack : public VxTestCommand<VxTestCommandId::DeleteTrack>
{
public:
    void execute(int sideIndex, int trackIndex);
};
} // namespace VX::Test::AutomatedTest
