#pragma once

#include "Test/AutomatedTest/TestCommands/VxTestCommand.h"

#include <juce_core/juce_core.h>

namespace VX::Test::AutomatedTest
{
// Appends audio files as tracks to the last side.
class VxTestCommandAddFiles : public VxTestCommand<VxTestCommandId::AddFiles>
{
public:
    void execute(const juce::Array<juce::File>& files);
};
} // namespace VX::Test::AutomatedTest
