#include "Test/AutomatedTest/TestCommands/VxTestCommandAddFiles.h"

#include "Infrastructure/StateMachine/VxStateMachineEvents.h"
#include "Test/AutomatedTest/VxAutomatedTestHelper.h"
#include "Test/Utilities/VxTestVerify.h"

namespace VX::Test::AutomatedTest
{
void VxTestCommandAddFiles::execute(const juce::Array<juce::File>& files)
{
    auto& helper = getHelper();
    if (!helper.sendEventAndWaitForEnd<VxEventAddTracks>(StateMachineClient::EventId::AddTracks, files, -1, -1))
        return;
    // While errors are injected the operation may fail on purpose; its result is not checked.
    if (!helper.isErrorTestActive())
        Util::VxTestVerify::verify(!helper.isProjectSaved(), "project unsaved after adding files");
}
} // namespace VX::Test::AutomatedTest
