#include "Test/AutomatedTest/TestCommands/VxTestCommandGenerateGroove.h"

#include "Infrastructure/StateMachine/StateMachineClient.h"
#include "Infrastructure/StateMachine/VxStateMachineEvents.h"
#include "Test/AutomatedTest/VxAutomatedTestHelper.h"
#include "Test/Utilities/VxTestVerify.h"

namespace VX::Test::AutomatedTest
{
void VxTestCommandGenerateGroove::execute()
{
    auto& helper = getHelper();
    if (!helper.sendEventAndWaitForEnd<VxEventGenerateGroove>(
            StateMachineClient::EventId::GenerateGroove, VxEventGenerateGroove::SourceOfGenerateGroove::UserInitiated))
        return;
    // While errors are injected the operation may fail on purpose; its result is not checked.
    if (!helper.isErrorTestActive())
        Util::VxTestVerify::verify(!helper.isProjectSaved(), "project unsaved after generating the groove");
}
} // namespace VX::Test::AutomatedTest
