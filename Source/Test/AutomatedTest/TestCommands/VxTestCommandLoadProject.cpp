#include "Test/AutomatedTest/TestCommands/VxTestCommandLoadProject.h"

#include "Infrastructure/StateMachine/StateMachineClient.h"
#include "Infrastructure/StateMachine/VxStateMachineEvents.h"
#include "Infrastructure/Threading/SynchronizationId.h"
#include "Test/AutomatedTest/VxAutomatedTestHelper.h"
#include "Test/Mockups/VxUserInteractionMock.h"
#include "Test/VxITestManager.h"
#include "UserInterface/Command/VxCommandIdentifier.h"
#include "UserInterface/Common/VxIUserInteraction.h"

namespace VX::Test::AutomatedTest
{
void VxTestCommandLoadProject::execute(const juce::File& projectFile, int mode)
{
    auto& helper = getHelper();
    if (mode == 2)
    {
        if (!helper.sendEventAndWaitForEnd<VxEventLoadProject>(StateMachineClient::EventId::LoadProject, projectFile,
                                                               Threading::SynchronizationId::LoadProject))
            return;
    }
    else
    {
        auto* testManager = helper.getTestManager();
        auto* mock = testManager != nullptr ? testManager->getUserInteractionMock() : nullptr;
        if (mock != nullptr && projectFile.getFullPathName().isNotEmpty())
            mock->setOpenProjectFile(projectFile);
        const auto transitionsBefore = helper.getTransitionCount();
        helper.executeCommand(UI::VxCommandIdentifier::ProjectOpen);
        // Seeing ProjectProcessing is not enough: it may still be an earlier operation's while the load waits
        // behind it, and the next command would then run before the load.
        if ((mock == nullptr || mock->getSaveProjectAnswer() != static_cast<int>(UI::VxUserResponse::Cancel)) &&
            !helper.waitForCommandEventToEnd(StateMachineClient::EventId::LoadProject, transitionsBefore))
            return;
    }
    helper.waitForDiscLayout();
    helper.waitForPendingMessages();
    // A project saved with its groove has the groove's rebuild queued behind the load: the load is over once the
    // machine has taken every queued event and stands in DiscLayout again with its transition there finished.
    helper.waitUntilStateMachineIdle();
    helper.waitForDiscLayout();
    helper.waitUntilStateMachineIdle();
}
} // namespace VX::Test::AutomatedTest
