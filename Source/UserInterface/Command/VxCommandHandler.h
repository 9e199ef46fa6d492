#pragma once

#include "Infrastructure/Messaging/VxMessageListener.h"
#include "Infrastructure/Messaging/VxMessageTypes.h"
#include "UserInterface/Command/VxCommands.h"
#include "UserInterface/Command/VxICommandHandler.h"

#include <vector>

namespace VX::UI
{
// Owns the command table and is the command manager's only target: the manager learns each command's text,
// key and state here and performs commands through it. The states follow the command messages, whose
// callbacks are registered at run level Initializing. Message thread only; no lock.
class VxCommandHandler : public VxICommandHandler,
                         public juce::ApplicationCommandTarget,
                         public VxMessageListener<VxCommandHandler>
{
public:
    VxCommandHandler();

    // Initializing: registers the callbacks of the messages 35 to 40 and logs the identifier list.
    void setRunLevel(RunLevel runLevel) override;
    void initialiseCommands(Main::MainComponent& mainComponent) override;
    juce::ApplicationCommandManager& getCommandManager() override;
    std::shared_ptr<ICommand> getCommand(VxCommandIdentifier id) override;
    bool executeCommand(VxCommandIdentifier id) override;
    void disableAllCommands() override;
    void attachCommandToButton(juce::Button& button, VxCommandIdentifier id) override;
    bool isCommandEnabled(VxCommandIdentifier id) override;

    juce::ApplicationCommandTarget* getNextCommandTarget() override;
    void getAllCommands(juce::Array<juce::CommandID>& commands) override;
    void getCommandInfo(juce::CommandID commandID, juce::ApplicationCommandInfo& result) override;
    // False for an id without a command or a disabled command; true once run, also when its action failed.
    bool perform(const InvocationInfo& info) override;

    void changeCommandEnabled(const VxMessageChangeCommandEnabled& message);
    void changeCommandTicked(const VxMessageChangeCommandTicked& message);
    void changeCommandsEnabled(const VxMessageChangeCommandsEnabled& message);
    void changeCommandsTicked(const VxMessageChangeCommandsTicked& message);
    void pauseAllCommands(const VxMessagePauseAllCommands& message);
    void resumeAllCommands(const VxMessageResumeAllCommands& message);

protected:
    // The table builder, for binding commands before the table is built.
    VxCommands& getCommandBuilder() { return m_commands; }

private:
    void registerMessageCallbacks();
    // An id without a command raises the logic error (206), changes nothing and answers false.
    bool setEnabledProperty(VxCommandIdentifier id, bool value);
    bool setTickedProperty(VxCommandIdentifier id, bool value);

    juce::ApplicationCommandManager m_command_manager;
    VxCommandMap m_command_map;
    // The commands pauseAllCommands disabled, in ascending id.
    std::vector<VxCommandIdentifier> m_paused_commands;
    VxCommands m_commands;
};
} // namespace VX::UI
