#include "Test/AutomatedTest/TestCommands/VxTestCommandSaveProject.h"

namespace VX::Test::AutomatedTest
{
void VxTestCommandSaveProject::execute(const juce::File& /*projectFile*/)
{
}
} // namespace VX::Test::AutomatedTest
