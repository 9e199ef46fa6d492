#pragma once

#include "Test/AutomatedTest/TestCommands/VxTestCommand.h"

#include <juce_core/juce_core.h>

namespace VX::Test::AutomatedTest
{
// Loads a project file; mode 2 posts the event, any other mode runs the open command with the file
// as the answer of the open dialog (an empty file keeps the dialog's answer).
class VxTestCommandLoadProject : public VxTestCommand<VxTestCommandId::LoadProject>
{
public:
    void execute(const juce::File& projectFile, int mode);
};
} // namespace VX::Test::AutomatedTest
