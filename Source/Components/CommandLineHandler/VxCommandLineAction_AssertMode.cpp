/*
 * Lets the command line choose how assertions behave. One table of names feeds both the help text
 * and run, so a name added there is both shown and accepted. The handler reaches run through the
 * callback and passes it the option's value; run looks the name up and switches the process-wide
 * assertion mode.
 */
#include "Components/CommandLineHandler/VxCommandLineAction_AssertMode.h"

#include "Infrastructure/Lifecycle/VxStartupHandler.h"
#include "Util/StringFunctions.h"
#include "Utilities/VxAssertUtils.h"
#include "Utilities/VxSourceLocationInfo.h"

namespace VX::Lifecycle
{
VxCommandLineOptionType VxCommandLineAction_AssertMode::getOptionType() const
{
    return VxCommandLineOptionType::StringValue;
}

int VxCommandLineAction_AssertMode::getActionId() const
{
    return 7;
}

VxCommandLineOptionInfo VxCommandLineAction_AssertMode::getOptionInfo() const
{
    std::string description = "Set the assert mode. Values are: ";
    // Empty before the first name only, so the list reads
    // debug|disabled|enabled|throw_eh|throw_ex.
    const char* separator = "";
    for (const auto& entry : getAssertModeTable())
    {
        description.append(separator).append(entry.first);
        separator = "|";
    }
    return {"a", "set-assert-mode", description};
}

VxCommandLineCallback VxCommandLineAction_AssertMode::getCallback() const
{
    return &VxCommandLineAction_AssertMode::run;
}

const std::map<std::string, int>& VxCommandLineAction_AssertMode::getAssertModeTable()
{
    // The map sorts by name whatever the order written here, and that order decides between names
    // sharing a beginning: "d" gives debug, "di" gives disabled and "throw" gives throw_eh.
    static const std::map<std::string, int> modes = {
        {"debug", static_cast<int>(Util::VxAssertionMode::DebugBreak)},
        {"disabled", static_cast<int>(Util::VxAssertionMode::AssertionsDisabled)},
        {"enabled", static_cast<int>(Util::VxAssertionMode::AssertionsEnabled)},
        {"throw_eh", static_cast<int>(Util::VxAssertionMode::ThrowVxErrorViaEH)},
        {"throw_ex", static_cast<int>(Util::VxAssertionMode::ThrowException)}};
    return modes;
}

void VxCommandLineAction_AssertMode::run(const std::string& value)
{
    if (!VxStartupHandler::getInstance().isStatePassed(VxStartupState::CommandLineFirstPhase))
        return;
    bool found = false;
    for (const auto& [name, mode] : getAssertModeTable())
    {
        if (Ostrel::Lib::Util::equalsIgnoreCase(value, name, true))
        {
            Util::VxAssertionControl::setAssertionMode(static_cast<Util::VxAssertionMode>(mode));
            found = true;
            break;
        }
    }
    // An unknown name leaves the assertion mode as it was.
    VX_ASSERT(found && "Unknown assert-mode value given.");
}
} // namespace VX::Lifecycle
