/*
 * Gives the command base its virtual destructor, defined out of line.
 */
#include "Test/AutomatedTest/TestCommands/VxTestCommandBase.h"

namespace VX::Test::AutomatedTest
{
VxTestCommandBase::~VxTestCommandBase() = default;
} // namespace VX::Test::AutomatedTest
