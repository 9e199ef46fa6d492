#include "Test/AutomatedTest/TestCommands/VxTestCommandAddSide.h"

#include "Infrastructure/StateMachine/StateMachineClient.h"
#include "Infrastructure/StateMachine/VxStateMachineEvents.h"
#include "Test/AutomatedTest/VxAutomatedTestHelper.h"
#include "Test/Utilities/VxTestVerify.h"

namespace VX::Test::AutomatedTest
{
void VxTestCommandAddSide::execute()
{
    auto& helper = getHelper();
    using StateMachineClient::EventId;
    if (!helper.sendEventAndWaitForEnd<VxEvent<static_cast<int>(EventId::AddSide)>>(EventId::AddSide))
        return;
    // While errors are injected the operation may fail on purpose; its result is not checked.
    if (!helper.isErrorTestActive())
        Util::VxTestVerify::verify(!helper.isProjectSaved(), "project unsaved after adding a side");
}
} // namespace VX::Test::AutomatedTest
