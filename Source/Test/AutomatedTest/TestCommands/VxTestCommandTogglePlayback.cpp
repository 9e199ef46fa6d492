#include "Test/AutomatedTest/TestCommands/VxTestCommandTogglePlayback.h"

namespace VX::Test::AutomatedTest
{
void VxTestCommandTogglePlayback::execute()
{
}
} // namespace VX::Test::AutomatedTest
