/*
 * Waits for the disc layout, starts a new project by event or by application command, waits for
 * that to end and checks first the state, then the contents. The save answer held by the user
 * interaction mock steers both the wait of the command path and the checks, since after Cancel no
 * new project is expected.
 */
#include "Test/AutomatedTest/TestCommands/VxTestCommandNewProject.h"

#include "Infrastructure/StateMachine/StateMachineClient.h"
#include "Infrastructure/StateMachine/VxStateMachineEvents.h"
#include "Test/AutomatedTest/VxAutomatedTestHelper.h"
#include "Test/Mockups/VxUserInteractionMock.h"
#include "Test/Utilities/VxTestVerify.h"
#include "Test/VxITestManager.h"
#include "UserInterface/Command/VxCommandIdentifier.h"
#include "UserInterface/Common/VxIUserInteraction.h"

#include <string>

namespace VX::Test::AutomatedTest
{
namespace
{

// Without a test manager or a mock the answer counts as not cancelled, so the caller waits for the
// new project.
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
    if (!helper.waitForDiscLayout())
        return;
    if (mode == 2)
    {
        if (!helper.sendEventAndWaitForEnd<VxEvent<static_cast<int>(EventId::NewProject)>>(EventId::NewProject))
            return;
    }
    else
    {
        // Read before the command runs, so that even a new project that ends at once lies after
        // this mark.
        const auto transitionsBefore = helper.getTransitionCount();
        helper.executeCommand(UI::VxCommandIdentifier::ProjectNew);
        if (isNewProjectSaveAnswerCancel(helper))
        {
            // After Cancel there is no NewProject event to wait for, only the disc layout.
            if (!helper.waitForDiscLayout())
                return;
        }
        // A new project held back behind a queued load runs and ends within a step of a poll for the last
        // event, so the wait follows the transitions instead.
        else if (!helper.waitForCommandEventToEnd(EventId::NewProject, transitionsBefore))
            return;
    }
    const auto state = helper.getCurrentState();
    Util::VxTestVerify::verify(state == StateId::DiscLayout, "state after a new project",
                               StateMachineClient::getStateName(StateId::DiscLayout),
                               StateMachineClient::getStateName(state));
    // The state has to be right in any case, but after Cancel or an injected error the former
    // tracks and sides may still be there.
    if (isNewProjectSaveAnswerCancel(helper) || helper.isErrorTestActive())
        return;
    const int tracks = helper.getNumFilesOfAllSides();
    Util::VxTestVerify::verify(tracks == 0, "tracks of a new project", "0", std::to_string(tracks));
    const int sides = helper.getNumSides();
    Util::VxTestVerify::verify(sides == 1, "sides of a new project", "1", std::to_string(sides));
    Util::VxTestVerify::verify(helper.isProjectSaved(), "new project counts as saved");
}
} // namespace VX::Test::AutomatedTest
