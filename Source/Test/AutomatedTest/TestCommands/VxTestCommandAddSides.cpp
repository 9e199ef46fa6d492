#include "Test/AutomatedTest/TestCommands/VxTestCommandAddSides.h"

namespace VX::Test::AutomatedTest
{
void VxTestCommandAddSides::execute()
{
}
} // namespace VX::Test::AutomatedTest
