/*
 * Sends a save event for the chosen file, waits for its end and checks that the project then
 * counts as saved. A wait that reports false ends the command before that check.
 */
#include "Test/AutomatedTest/TestCommands/VxTestCommandSaveProject.h"

#include "Infrastructure/StateMachine/VxStateMachineEvents.h"
#include "Infrastructure/Threading/SynchronizationId.h"
#include "Test/AutomatedTest/VxAutomatedTestHelper.h"
#include "Test/Utilities/VxTestVerify.h"

namespace VX::Test::AutomatedTest
{
void VxTestCommandSaveProject::execute(const juce::File& projectFile)
{
    auto& helper = getHelper();
    // A default-constructed juce::File has an empty path, which selects the helper's test project
    // file here.
    const juce::File target = projectFile.getFullPathName().isEmpty() ? helper.getTestProjectFile() : projectFile;
    if (!helper.sendEventAndWaitForEnd<VxEventSaveProject>(StateMachineClient::EventId::SaveProject, target,
                                                           Threading::SynchronizationId::SaveProject))
        return;
    // While errors are injected the operation may fail on purpose; its result is not checked.
    if (!helper.isErrorTestActive())
        Util::VxTestVerify::verify(helper.isProjectSaved(), "project saved after saving");
}
} // namespace VX::Test::AutomatedTest
