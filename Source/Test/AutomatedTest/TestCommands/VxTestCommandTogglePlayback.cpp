/*
 * Waits for the disc layout before it issues the toggle command; the result of that wait is not
 * looked at, so the command is issued either way.
 */
#include "Test/AutomatedTest/TestCommands/VxTestCommandTogglePlayback.h"

#include "Test/AutomatedTest/VxAutomatedTestHelper.h"
#include "UserInterface/Command/VxCommandIdentifier.h"

namespace VX::Test::AutomatedTest
{
void VxTestCommandTogglePlayback::execute()
{
    auto& helper = getHelper();
    helper.waitForDiscLayout();
    helper.executeCommand(UI::VxCommandIdentifier::TransportTogglePlayback);
}
} // namespace VX::Test::AutomatedTest
