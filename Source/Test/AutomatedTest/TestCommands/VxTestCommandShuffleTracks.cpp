#include "Test/AutomatedTest/TestCommands/VxTestCommandShuffleTracks.h"

namespace VX::Test::AutomatedTest
{
void VxTestCommandShuffleTracks::execute()
{
}
} // namespace VX::Test::AutomatedTest
