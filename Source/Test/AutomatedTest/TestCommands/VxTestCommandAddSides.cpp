/*
 * Sends one AddSide event after the other, as many as the helper's maximum, and waits for the end
 * of each before sending the next. The first wait that reports false ends the command without the
 * closing check.
 */
#include "Test/AutomatedTest/TestCommands/VxTestCommandAddSides.h"

#include "Infrastructure/StateMachine/StateMachineClient.h"
#include "Infrastructure/StateMachine/VxStateMachineEvents.h"
#include "Test/AutomatedTest/VxAutomatedTestHelper.h"
#include "Test/Utilities/VxTestVerify.h"

namespace VX::Test::AutomatedTest
{
void VxTestCommandAddSides::execute()
{
    auto& helper = getHelper();
    const int count = helper.getMaxNumSides();
    for (int side = 0; side < count; ++side)
    {
        using StateMachineClient::EventId;
        if (!helper.sendEventAndWaitForEnd<VxEvent<static_cast<int>(EventId::AddSide)>>(EventId::AddSide))
            return;
    }
    Util::VxTestVerify::verify(!helper.isProjectSaved(), "project unsaved after adding sides");
}
} // namespace VX::Test::AutomatedTest
