#include "Test/AutomatedTest/TestCommands/VxTestCommandAddSide.h"

namespace VX::Test::AutomatedTest
{
void VxTestCommandAddSide::execute()
{
}
} // namespace VX::Test::AutomatedTest
