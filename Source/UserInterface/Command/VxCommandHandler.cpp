/*
 * Carries command requests to the commands and state changes to the command manager. A request
 * arrives through executeCommand, or through perform when the manager invokes a command; both look
 * it up in the shared map and refuse a disabled one. State changes arrive as messages and end in
 * setEnabledProperty or setTickedProperty, which change the command and notify the manager, which
 * then reads the new state through getCommandInfo. The message callbacks exist only after run
 * level Initializing, and lookups find commands only once initialiseCommands has filled the map.
 */
#include "UserInterface/Command/VxCommandHandler.h"

#include "Infrastructure/ErrorHandler/VxConditionVerifier.h"
#include "Infrastructure/ErrorHandler/VxErrorHandlerTryCatch.h"
#include "Infrastructure/Logging/VxLogging.h"
#include "Infrastructure/Messaging/VxMessageHandler.h"
#include "Utilities/VxAssertUtils.h"

#include <fmt/format.h>

#include <utility>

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
    // The upper bound is inclusive: num_production_items is itself listed as an id. Each name is
    // padded to 45 columns so that the numbers line up.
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

// The builder receives the map by name here, so the header must keep m_command_map declared before
// m_commands: members are constructed in declaration order, whatever this list says.
VxCommandHandler::VxCommandHandler() : m_commands(m_command_map) {}

void VxCommandHandler::initialiseCommands(Main::MainComponent& mainComponent)
{
    // The table has to be filled first, because registering the target makes the manager call
    // getAllCommands and getCommandInfo, which read the map. Commands added afterwards would stay
    // unknown to the manager.
    m_commands.initialise(mainComponent);
    m_command_manager.registerAllCommandsForTarget(this);
    m_command_manager.setFirstCommandTarget(this);
}

juce::ApplicationCommandManager& VxCommandHandler::getCommandManager()
{
    return m_command_manager;
}

std::shared_ptr<ICommand> VxCommandHandler::getCommand(VxCommandIdentifier id)
{
    // Uses find rather than the index operator, which would insert an empty entry for an unknown
    // id. Such an id trips the assertion and yields null, so callers still test the result.
    const auto found = m_command_map.find(id);
    std::shared_ptr<ICommand> command = found == m_command_map.end() ? nullptr : found->second;
    VX_ASSERT(command && "Shared pointer is empty");
    return command;
}

bool VxCommandHandler::executeCommand(VxCommandIdentifier id)
{
    const auto command = getCommand(id);
    // A disabled command is turned away before execute, so it leaves no log line. Unlike perform,
    // this path has no try/catch wrapper: an exception from the action reaches the caller.
    if (!command || !command->isEnabled())
        return false;
    command->execute();
    return true;
}

void VxCommandHandler::disableAllCommands()
{
    // Collects the ids below END_PRODUCTION_MENU_ITEMS and sends them as the switch-off list, with
    // an empty switch-on list. The message is posted asynchronously, so the commands are still
    // enabled when this method returns.
    std::vector<VxCommandIdentifier> production;
    for (const auto& entry : m_command_map)
        if (entry.first < END_PRODUCTION_MENU_ITEMS)
            production.push_back(entry.first);
    VxMessageHandler::postMessageAsync(
        VxMessageHandler::createMessage<VxMessageChangeCommandsEnabled>(std::vector<VxCommandIdentifier>{}, production));
}

void VxCommandHandler::attachCommandToButton(juce::Button& button, VxCommandIdentifier id)
{
    // The last argument asks JUCE to generate the button's tooltip from the command's description
    // and key.
    button.setCommandToTrigger(&m_command_manager, static_cast<juce::CommandID>(id), true);
}

bool VxCommandHandler::isCommandEnabled(VxCommandIdentifier id)
{
    const auto command = getCommand(id);
    return command && command->isEnabled();
}

juce::ApplicationCommandTarget* VxCommandHandler::getNextCommandTarget()
{
    // Null ends the manager's search for a target here.
    return nullptr;
}

void VxCommandHandler::getAllCommands(juce::Array<juce::CommandID>& commands)
{
    for (const auto& entry : m_command_map)
        commands.add(static_cast<juce::CommandID>(entry.first));
}

void VxCommandHandler::getCommandInfo(juce::CommandID commandID, juce::ApplicationCommandInfo& result)
{
    const auto found = m_command_map.find(static_cast<VxCommandIdentifier>(commandID));
    // An unknown id leaves the result as the caller passed it.
    if (found == m_command_map.end())
        return;
    const auto& command = *found->second;
    result.setInfo(command.getName(), command.getName(), "Default", 0);
    result.setActive(command.isEnabled());
    result.setTicked(command.isTicked());
    // Splits the packed key again. For example makeCommandKey('S', CommandKeyCtrl) is
    // 0x0000000200000053, which gives key code 0x53 and modifiers 2. The flags 1, 2 and 4 equal
    // JUCE's raw Shift, Ctrl and Alt flags, so they pass without translation. A key of 0 gives key
    // code 0, which JUCE regards as no valid key press.
    const auto key = command.getKey();
    const auto keyCode = static_cast<int>(static_cast<std::uint32_t>(key & 0xFFFFFFFFu));
    const auto modifiers = static_cast<int>(static_cast<std::uint32_t>(key >> 32u));
    result.addDefaultKeypress(keyCode, juce::ModifierKeys(modifiers));
}

bool VxCommandHandler::perform(const InvocationInfo& info)
{
    const auto found = m_command_map.find(static_cast<VxCommandIdentifier>(info.commandID));
    if (found == m_command_map.end() || !found->second->isEnabled())
        return false;
    // This copy of the shared pointer keeps the command alive until its action has finished,
    // independently of the map entry.
    const auto command = found->second;
    ErrorHandling::VxTryCatchWrapper::tryCatchFinally(
        VX_SOURCE_LOCATION(), [&command] { command->execute(); }, ErrorHandling::defaultCatchFunction,
        ErrorHandling::defaultFinallyInvocationData);
    return true;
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
    // The first id that cannot be set ends the whole message, while earlier changes stay. With on
    // {A, X, B} and off {C}, where X has no command, only A changes.
    for (auto id : message.getPayload().m_switch_on)
        if (!setEnabledProperty(id, true))
            return;
    for (auto id : message.getPayload().m_switch_off)
        if (!setEnabledProperty(id, false))
            return;
}

void VxCommandHandler::changeCommandsTicked(const VxMessageChangeCommandsTicked& message)
{
    for (auto id : message.getPayload().m_switch_on)
        if (!setTickedProperty(id, true))
            return;
    for (auto id : message.getPayload().m_switch_off)
        if (!setTickedProperty(id, false))
            return;
}

void VxCommandHandler::pauseAllCommands(const VxMessagePauseAllCommands& /*message*/)
{
    // A filled list means that a pause is in effect. A second pause then does nothing, so the
    // recorded ids are neither lost nor duplicated.
    if (!m_paused_commands.empty())
        return;
    // Only commands that are enabled now are recorded, so that resuming does not enable those that
    // were already disabled. The loop may call setEnabledProperty because that changes the
    // command, not the map.
    for (const auto& [id, command] : m_command_map)
        if (command->isEnabled())
        {
            setEnabledProperty(id, false);
            m_paused_commands.push_back(id);
        }
}

void VxCommandHandler::resumeAllCommands(const VxMessageResumeAllCommands& /*message*/)
{
    // The list is emptied even when an id fails, so the next pause starts afresh.
    const auto paused = std::exchange(m_paused_commands, {});
    // Enables the recorded ids whatever messages did to them during the pause.
    for (auto id : paused)
        if (!setEnabledProperty(id, true))
            return;
}

namespace
{
// Looks the command up for a state change; an id without a command raises the logic error (206).
std::shared_ptr<ICommandModifier> modifiableCommand(const VxCommandMap& commands, VxCommandIdentifier id,
                                                    const VxSourceLocationInfo& location)
{
    const auto found = commands.find(id);
    // An entry that does not implement ICommandModifier gives null as well and is treated like a
    // missing command.
    std::shared_ptr<ICommandModifier> modifier =
        found == commands.end() ? nullptr : std::dynamic_pointer_cast<ICommandModifier>(found->second);
    ErrorHandling::VxConditionVerifier<ErrorHandling::ErrorCode::Internal::LogicError>(location, modifier != nullptr);
    return modifier;
}
} // namespace

bool VxCommandHandler::setEnabledProperty(VxCommandIdentifier id, bool value)
{
    // Without the error handler the verifier only records, so the missing command is also answered here.
    const auto command = modifiableCommand(m_command_map, id, VX_SOURCE_LOCATION());
    if (!command)
        return false;
    command->setEnabled(value);
    // JUCE handles this notification asynchronously and merges repeated calls, so a message that
    // changes many commands does not refresh the buttons and menus once per command.
    m_command_manager.commandStatusChanged();
    return true;
}

bool VxCommandHandler::setTickedProperty(VxCommandIdentifier id, bool value)
{
    const auto command = modifiableCommand(m_command_map, id, VX_SOURCE_LOCATION());
    if (!command)
        return false;
    command->setTicked(value);
    m_command_manager.commandStatusChanged();
    return true;
}
} // namespace VX::UI
