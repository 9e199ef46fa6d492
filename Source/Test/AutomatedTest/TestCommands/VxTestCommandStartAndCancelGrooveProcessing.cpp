#include "Test/AutomatedTest/TestCommands/VxTestCommandStartAndCancelGrooveProcessing.h"

#include "Infrastructure/StateMachine/StateMachineClient.h"
#include "Infrastructure/ThreadPool/VxIThreadPool.h"
#include "Infrastructure/ThreadPool/VxJobGroupId.h"
#include "Infrastructure/ThreadPool/VxThreadPoolPosting.h"
#include "InterfaceManagement/InterfaceManager.h"
#include "Test/AutomatedTest/VxAutomatedTestHelper.h"
#include "Test/Utilities/VxTestVerify.h"
#include "UserInterface/Command/VxCommandIdentifier.h"
#include "Utilities/VxSourceLocationInfo.h"

namespace VX::Test::AutomatedTest
{
namespace
{
// Short: a small pass may finish soon after its jobs have been added.
constexpr int grooveGroupPollMs = 1;
} // namespace

void VxTestCommandStartAndCancelGrooveProcessing::execute()
{
    using EventId = StateMachineClient::EventId;
    auto& helper = getHelper();
    helper.executeCommand(UI::VxCommandIdentifier::ProjectGenerate);
    helper.waitForEvent(EventId::GenerateGroove, helper.getWaitBudget(), VxAutomatedTestHelper::stateListStepMs);
    // Before the pass has added its first job the group does not exist and a cancel of it would be lost. Once it
    // exists the cancel reaches the pass, even while it is still adding jobs: the pass then cancels the rest.
    auto* pool = InterfaceManager::getTypedInterface<ThreadPool::VxIThreadPool>();
    helper.waitWhile(grooveGroupPollMs, [&helper, pool] {
        return !pool->hasJobGroup(ThreadPool::GrooveProcessing) && helper.getLastEvent() == EventId::GenerateGroove;
    });
    ThreadPool::stopAllThreadPoolJobsOfGroup(ThreadPool::GrooveProcessing, VX_SOURCE_LOCATION());
    helper.waitForEvents({EventId::GrooveProcessingDidFinish, EventId::GrooveProcessingDidCancel},
                         VxAutomatedTestHelper::stateListStepMs);
    helper.waitForDiscLayout();
    Util::VxTestVerify::verify(helper.getLastEvent() == EventId::GrooveProcessingDidCancel,
                               "groove processing ended by its cancellation");
}
} // namespace VX::Test::AutomatedTest
