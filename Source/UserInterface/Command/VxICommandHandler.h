#pragma once

#include "InterfaceManagement/Interfaceable.h"
#include "UserInterface/Command/ICommand.h"
#include "UserInterface/Command/VxCommandIdentifier.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace VX::Main
{
class MainComponent;
} // namespace VX::Main

namespace VX::UI
{
// The owner of the application's commands: the only command target of the command manager. Other parts
// change command states only by posting the command messages (35 to 40). Message thread only.
class VxICommandHandler : public Interfaceable, public InterfaceClass<VxICommandHandler>
{
public:
    ~VxICommandHandler() override = default;
    // Builds the command table and makes the handler the command manager's first target.
    virtual void initialiseCommands(Main::MainComponent& mainComponent) = 0;
    virtual juce::ApplicationCommandManager& getCommandManager() = 0;
    // An empty pointer, after an assertion report, for an id without a command.
    virtual std::shared_ptr<ICommand> getCommand(VxCommandIdentifier id) = 0;
    // Runs an enabled command directly on the caller's thread; false when it has not run.
    virtual bool executeCommand(VxCommandIdentifier id) = 0;
    // Posts one message that disables every production command.
    virtual void disableAllCommands() = 0;
    // The button triggers the command and follows its state; its tooltip names the command and key.
    virtual void attachCommandToButton(juce::Button& button, VxCommandIdentifier id) = 0;
    // False for an id without a command.
    virtual bool isCommandEnabled(VxCommandIdentifier id) = 0;
};
} // namespace VX::UI
