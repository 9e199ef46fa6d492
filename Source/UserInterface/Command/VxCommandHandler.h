#pragma once

#include "Infrastructure/Messaging/VxMessageListener.h"
#include "Infrastructure/Messaging/VxMessageTypes.h"
#include "UserInterface/Command/VxICommandHandler.h"

#include <map>
#include <vector>

namespace VX::UI
{
// Keeps the enabled and ticked state of every command and follows the command messages. Its message
// callbacks are registered at run level Initializing. Message thread only; no lock.
class VxCommandHandler : public VxICommandHandler, public VxMessageListener<VxCommandHandler>
{
public:
    // Initializing: registers the callbacks of the messages 35 to 40 and logs the identifier list.
    void setRunLevel(RunLevel runLevel) override;
    juce::ApplicationCommandManager& getCommandManager() override;
    bool isCommandEnabled(VxCommandIdentifier id) override;

    void changeCommandEnabled(const VxMessageChangeCommandEnabled& message);
    void changeCommandTicked(const VxMessageChangeCommandTicked& message);
    void changeCommandsEnabled(const VxMessageChangeCommandsEnabled& message);
    void changeCommandsTicked(const VxMessageChangeCommandsTicked& message);
    void pauseAllCommands(const VxMessagePauseAllCommands& message);
    void resumeAllCommands(const VxMessageResumeAllCommands& message);

private:
    struct CommandState
    {
        bool enabled = true;
        bool ticked = false;
    };

    void registerMessageCallbacks();
    // An id without a command raises the logic error (206) and changes nothing.
    void setEnabledProperty(VxCommandIdentifier id, bool value);
    void setTickedProperty(VxCommandIdentifier id, bool value);

    juce::ApplicationCommandManager m_command_manager;
    // The commands by id; filled when the command table is built.
    std::map<VxCommandIdentifier, CommandState> m_command_map;
    // The commands pauseAllCommands disabled, in ascending id.
    std::vector<VxCommandIdentifier> m_paused_commands;
};
} // namespace VX::UI
