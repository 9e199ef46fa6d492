#pragma once

#include "Test/AutomatedTest/TestCommands/VxTestCommand.h"

namespace VX::Test::AutomatedTest
{
// Starts a new project; mode 2 posts the event, any other mode runs the application command (and so
// asks the save question).
class VxTestCommandNewProject : public VxTestCommand<VxTestCommandId::NewProject>
{
public:
    void execute(int mode);
};
} // namespace VX::Test::AutomatedTest
