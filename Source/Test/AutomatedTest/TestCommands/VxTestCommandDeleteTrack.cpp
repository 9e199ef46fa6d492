#include "Test/AutomatedTest/TestCommands/VxTestCommandDeleteTrack.h"

namespace VX::Test::AutomatedTest
{
void VxTestCommandDeleteTrack::execute(int /*sideIndex*/, int /*trackIndex*/)
{
}
} // namespace VX::Test::AutomatedTest
