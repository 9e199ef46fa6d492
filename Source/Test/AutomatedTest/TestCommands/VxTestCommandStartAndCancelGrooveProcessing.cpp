#include "Test/AutomatedTest/TestCommands/VxTestCommandStartAndCancelGrooveProcessing.h"

namespace VX::Test::AutomatedTest
{
void VxTestCommandStartAndCancelGrooveProcessing::execute()
{
}
} // namespace VX::Test::AutomatedTest
