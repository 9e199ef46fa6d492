#include "Test/AutomatedTest/VxAutomatedTestFactory.h"

namespace VX::Test::AutomatedTest
{
void VxAutomatedTestFactory::setRunLevel(RunLevel /*runLevel*/)
{
}
} // namespace VX::Test::AutomatedTest
