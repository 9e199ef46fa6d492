#include "UserInterface/Command/VxCommandHandler.h"

#include "Infrastructure/ErrorHandler/VxConditionVerifier.h"
#include "Infrastructure/Logging/VxLogging.h"
#include "Utilities/VxAssertUtils.h"

#include <fmt/format.h>

namespace VX::UI
{
namespace
{
void logCommandIdentifierList()
{
    StringConcatCustom heading;
    heading.appendCString("VxCommandIdentifier list:");
    logMessage(LogLevelInfo, VxLogCategory::Commanding, heading);

    std::string list;
    for (int value = 1; value <= num_production_items; ++value)
        list += fmt::format("{:<45} = {}\n", getEnumValueName(static_cast<VxCommandIdentifier>(value)), value);
    StringConcatCustom text;
    text.append(list);
    logMessage(LogLevelDebug, VxLogCategory::Commanding, text);
}
} // namespace

void VxCommandHandler::setRunLevel(RunLevel runLevel)
{
    switch (runLevel)
    {
    case Initializing:
        registerMessageCallbacks();
        logCommandIdentifierList();
        break;
    case Running:
    case Shutdown:
        break;
    default:
        VX_ASSERT(!"Not handled enum value.");
        break;
    }
}

juce::ApplicationCommandManager& VxCommandHandler::getCommandManager()
{
    return m_command_manager;
}

bool VxCommandHandler::isCommandEnabled(VxCommandIdentifier id)
{
    const auto found = m_command_map.find(id);
    return found != m_command_map.end() && found->second.enabled;
}

void VxCommandHandler::registerMessageCallbacks()
{
    VxMessageHandler::registerMessageCallback(this, &VxCommandHandler::changeCommandEnabled);
    VxMessageHandler::registerMessageCallback(this, &VxCommandHandler::changeCommandTicked);
    VxMessageHandler::registerMessageCallback(this, &VxCommandHandler::changeCommandsEnabled);
    VxMessageHandler::registerMessageCallback(this, &VxCommandHandler::changeCommandsTicked);
    VxMessageHandler::registerMessageCallback(this, &VxCommandHandler::pauseAllCommands);
    VxMessageHandler::registerMessageCallback(this, &VxCommandHandler::resumeAllCommands);
}

void VxCommandHandler::changeCommandEnabled(const VxMessageChangeCommandEnabled& message)
{
    setEnabledProperty(message.getPayload().getParameter<0>(), message.getPayload().getParameter<1>());
}

void VxCommandHandler::changeCommandTicked(const VxMessageChangeCommandTicked& message)
{
    setTickedProperty(message.getPayload().getParameter<0>(), message.getPayload().getParameter<1>());
}

void VxCommandHandler::changeCommandsEnabled(const VxMessageChangeCommandsEnabled& message)
{
    for (auto id : message.getPayload().m_switch_on)
        setEnabledProperty(id, true);
    for (auto id : message.getPayload().m_switch_off)
        setEnabledProperty(id, false);
}

void VxCommandHandler::changeCommandsTicked(const VxMessageChangeCommandsTicked& message)
{
    for (auto id : message.getPayload().m_switch_on)
        setTickedProperty(id, true);
    for (auto id : message.getPayload().m_switch_off)
        setTickedProperty(id, false);
}

void VxCommandHandler::pauseAllCommands(const VxMessagePauseAllCommands& /*message*/)
{
    if (!m_paused_commands.empty())
        return;
    for (const auto& [id, state] : m_command_map)
        if (state.enabled)
        {
            setEnabledProperty(id, false);
            m_paused_commands.push_back(id);
        }
}

void VxCommandHandler::resumeAllCommands(const VxMessageResumeAllCommands& /*message*/)
{
    for (auto id : m_paused_commands)
        setEnabledProperty(id, true);
    m_paused_commands.clear();
}

void VxCommandHandler::setEnabledProperty(VxCommandIdentifier id, bool value)
{
    const auto found = m_command_map.find(id);
    ErrorHandling::VxConditionVerifier<ErrorHandling::ErrorCode::Internal::LogicError>(VX_SOURCE_LOCATION(),
                                                                                        found != m_command_map.end());
    // Without the error handler the verifier only records.
    if (found == m_command_map.end())
        return;
    found->second.enabled = value;
    m_command_manager.commandStatusChanged();
}

void VxCommandHandler::setTickedProperty(VxCommandIdentifier id, bool value)
{
    const auto found = m_command_map.find(id);
    ErrorHandling::VxConditionVerifier<ErrorHandling::ErrorCode::Internal::LogicError>(VX_SOURCE_LOCATION(),
                                                                                        found != m_command_map.end());
    // Without the error handler the verifier only records.
    if (found == m_command_map.end())
        return;
    found->second.ticked = value;
    m_command_manager.commandStatusChanged();
}
} // namespace VX::UI
