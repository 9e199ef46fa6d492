#pragma once

#include "Test/AutomatedTest/TestCommands/VxTestCommand.h"

namespace VX::Test::AutomatedTest
{
// Starts or stops the playback without waiting for it.
class VxTestCommandTogglePlayback : public VxTestCommand<VxTestCommandId::TogglePlayback>
{
public:
    void execute();
};
} // namespace VX::Test::AutomatedTest
