#include "Test/AutomatedTest/TestCommands/VxTestCommandNewProject.h"

namespace VX::Test::AutomatedTest
{
void VxTestCommandNewProject::execute(int /*mode*/)
{
}
} // namespace VX::Test::AutomatedTest
