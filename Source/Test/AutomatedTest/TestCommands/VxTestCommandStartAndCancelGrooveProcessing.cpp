#include "Test/AutomatedTest/TestCommands/VxTestCommandStartAndCancelGrooveProcessing.h"

#include "Infrastructure/StateMachine/StateMachineClient.h"
#include "Infrastructure/ThreadPool/VxJobGroupId.h"
#include "Infrastructure/ThreadPool/VxThreadPoolPosting.h"
#include "Test/AutomatedTest/VxAutomatedTestHelper.h"
#include "UserInterface/Command/VxCommandIdentifier.h"
#include "Utilities/VxSourceLocationInfo.h"

namespace VX::Test::AutomatedTest
{
void VxTestCommandStartAndCancelGrooveProcessing::execute()
{
    auto& helper = getHelper();
    helper.executeCommand(UI::VxCommandIdentifier::ProjectGenerate);
    helper.waitForEvent(StateMachineClient::EventId::GenerateGroove, helper.getWaitBudget(), VxAutomatedTestHelper::stateListStepMs);
    ThreadPool::stopAllThreadPoolJobsOfGroup(ThreadPool::GrooveProcessing, VX_SOURCE_LOCATION());
    helper.waitForDiscLayout();
}
} // namespace VX::Test::AutomatedTest
