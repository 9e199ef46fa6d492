#include "Test/AutomatedTest/TestCommands/VxTestCommandLoadProject.h"

namespace VX::Test::AutomatedTest
{
void VxTestCommandLoadProject::execute(const juce::File& /*projectFile*/, int /*mode*/)
{
}
} // namespace VX::Test::AutomatedTest
