#pragma once

#include "Test/AutomatedTest/TestCommands/VxTestCommand.h"

#include <juce_core/juce_core.h>

namespace VX::Test::AutomatedTest
{
// Saves the project; an empty file saves to the test project file in the temporary folder.
class VxTestCommandSaveProject : public VxTestCommand<VxTestCommandId::SaveProject>
{
public:
    void execute(const juce::File& projectFile);
};
} // namespace VX::Test::AutomatedTest
