#include "Test/AutomatedTest/TestCommands/VxTestCommandAddFiles.h"

namespace VX::Test::AutomatedTest
{
void VxTestCommandAddFiles::execute(const juce::Array<juce::File>& /*files*/)
{
}
} // namespace VX::Test::AutomatedTest
