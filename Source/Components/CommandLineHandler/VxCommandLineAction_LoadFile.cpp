/*
 * Turns a project path given on the command line into a load request. The path is resolved by the
 * handler's rules and sent to the state machine as an event, so the project is not read here.
 */
#include "Components/CommandLineHandler/VxCommandLineAction_LoadFile.h"

#include "Components/CommandLineHandler/VxCommandLineHandler.h"
#include "Infrastructure/Lifecycle/VxStartupHandler.h"
#include "Infrastructure/StateMachine/VxEventProjectProcessing.h"
#include "Infrastructure/StateMachine/VxStateMachineEventSending.h"

namespace VX::Lifecycle
{
VxCommandLineOptionType VxCommandLineAction_LoadFile::getOptionType() const
{
    return VxCommandLineOptionType::StringValue;
}

int VxCommandLineAction_LoadFile::getActionId() const
{
    return 5;
}

VxCommandLineOptionInfo VxCommandLineAction_LoadFile::getOptionInfo() const
{
    // Without a short name the option is registered by its long name alone. That name must stay
    // equal to projectFileOption in the handler, which assigns bare arguments to it.
    return {"", "project-filename", "Load the project file"};
}

VxCommandLineCallback VxCommandLineAction_LoadFile::getCallback() const
{
    return &VxCommandLineAction_LoadFile::run;
}

void VxCommandLineAction_LoadFile::run(const std::string& value)
{
    if (!VxStartupHandler::getInstance().isStatePassed(VxStartupState::CommandLineSecondPhase))
        return;
    const auto file = VxCommandLineHandler::getFileFromValue(value);
    // A missing path is dropped without a message. Unlike set-config, exists() accepts a folder
    // too.
    if (file == juce::File() || !file.exists())
        return;
    StateMachine::sendStateMachineEvent<VxEventLoadProject>(file, Threading::SynchronizationId::LoadProject);
}
} // namespace VX::Lifecycle
