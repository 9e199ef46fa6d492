#include "Test/AutomatedTest/TestCommands/VxTestCommandStartAndCancelGrooveProcessing.h"

#include "Infrastructure/Logging/VxLogging.h"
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
// A small pass takes a few hundred milliseconds: on a loaded machine it may end before this thread gets to
// cancel it. Such a pass is started again; a cancel that never takes effect still fails every attempt.
constexpr int cancelAttempts = 5;

// True when the pass started here ended by its cancellation.
bool startAndCancelGrooveProcessing(VxAutomatedTestHelper& helper)
{
    using EventId = StateMachineClient::EventId;
    const auto sinceTransition = helper.getTransitionCount();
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
    return VxAutomatedTestHelper::hasEventEndedInDiscLayout(EventId::GrooveProcessingDidCancel, sinceTransition);
}
} // namespace

void VxTestCommandStartAndCancelGrooveProcessing::execute()
{
    auto& helper = getHelper();
    bool cancelled = startAndCancelGrooveProcessing(helper);
    for (int attempt = 1; !cancelled && attempt < cancelAttempts; ++attempt)
    {
        StringConcatCustom text;
        text.appendCString("The groove processing ended before its cancellation reached it. Starting it again.");
        logMessage(LogLevelTrace, VxLogCategory::Test, text);
        cancelled = startAndCancelGrooveProcessing(helper);
    }
    // A stop request ends the waits before the pass has ended: nothing is known of its end.
    if (!helper.isStopRequested())
        Util::VxTestVerify::verify(cancelled, "groove processing ended by its cancellation");
}
} // namespace VX::Test::AutomatedTest
