#include "Test/AutomatedTest/TestCommands/VxTestCommandNewProject.h"

#include "Infrastructure/StateMachine/StateMachineClient.h"
#include "Infrastructure/StateMachine/VxStateMachineEvents.h"
#include "Test/AutomatedTest/VxAutomatedTestHelper.h"
#include "Test/Mockups/VxUserInteractionMock.h"
#include "Test/Utilities/VxTestVerify.h"
#include "Test/VxITestManager.h"
#include "UserInterface/Command/VxCommandIdentifier.h"
#include "UserInterface/Common/VxIUserInteraction.h"

namespace VX::Test::AutomatedTest
{
namespace
{

bool isNewProjectSaveAnswerCancel(VxAutomatedTestHelper& helper)
{
    auto* testManager = helper.getTestManager();
    auto* mock = testManager != nullptr ? testManager->getUserInteractionMock() : nullptr;
    return mock != nullptr && mock->getSaveProjectAnswer() == static_cast<int>(UI::VxUserResponse::Cancel);
}
} // namespace

void VxTestCommandNewProject::execute(int mode)
{
    using StateMachineClient::EventId;
    using StateMachineClient::StateId;
    auto& helper = getHelper();
    helper.waitForDiscLayout();
    if (mode == 2)
    {
        helper.sendEventAndWait<VxEvent<static_cast<int>(EventId::NewProject)>>();
        helper.waitForDiscLayout();
        helper.waitForDiscLayout();
    }
    else
    {
        const auto transitionsBefore = helper.getTransitionCount();
        helper.executeCommand(UI::VxCommandIdentifier::ProjectNew);
        if (isNewProjectSaveAnswerCancel(helper))
        {
            helper.waitForDiscLayout();
            helper.waitForDiscLayout();
        }
        else
        {
            // A new project held back behind a queued load runs and ends within a step of a poll for the last
            // event, so the wait follows the transitions instead.
            helper.waitForEventThenDiscLayout(EventId::NewProject, transitionsBefore);
            helper.waitForDiscLayout();
        }
    }
    Util::VxTestVerify::verify(helper.getCurrentState() == StateMachineClient::StateId::DiscLayout);
    if (isNewProjectSaveAnswerCancel(helper) || helper.isErrorTestActive())
        return;
    Util::VxTestVerify::verify(helper.getNumFilesOfAllSides() == 0);
    Util::VxTestVerify::verify(helper.getNumSides() == 1);
    Util::VxTestVerify::verify(helper.isProjectSaved());
}
} // namespace VX::Test::AutomatedTest
