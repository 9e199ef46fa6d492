#pragma once

#include "Test/AutomatedTest/TestCommands/VxTestCommand.h"

namespace VX::Test::AutomatedTest
{
// Starts the groove generation through the application command, cancels its jobs once they run and checks that
// the pass ended cancelled; a pass that ended before the cancel reached it is started again, a few times at most.
class VxTestCommandStartAndCancelGrooveProcessing : public VxTestCommand<VxTestCommandId::CancelGenerateGroove>
{
public:
    void execute();
};
} // namespace VX::Test::AutomatedTest
