#pragma once

#include "Test/AutomatedTest/TestCommands/VxTestCommand.h"

namespace VX::Test::AutomatedTest
{
// Starts the groove generation through the application command and cancels its jobs once it runs.
class VxTestCommandStartAndCancelGrooveProcessing : public VxTestCommand<VxTestCommandId::CancelGenerateGroove>
{
public:
    void execute();
};
} // namespace VX::Test::AutomatedTest
