#include "Test/AutomatedTest/TestCommands/VxTestCommandGenerateGroove.h"

namespace VX::Test::AutomatedTest
{
void VxTestCommandGenerateGroove::execute()
{
}
} // namespace VX::Test::AutomatedTest
