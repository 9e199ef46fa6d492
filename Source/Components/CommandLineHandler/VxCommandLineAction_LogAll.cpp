/*
 * Switches on full logging when its option is given. Its id, 2, is the lowest of the registered
 * actions, so within a phase it runs before the others and their log lines are covered.
 */
#include "Components/CommandLineHandler/VxCommandLineAction_LogAll.h"

#include "Infrastructure/Lifecycle/VxStartupHandler.h"
#include "Infrastructure/Logging/VxLoggingSetup.h"

namespace VX::Lifecycle
{
VxCommandLineOptionType VxCommandLineAction_LogAll::getOptionType() const
{
    return VxCommandLineOptionType::Switch;
}

int VxCommandLineAction_LogAll::getActionId() const
{
    return 2;
}

VxCommandLineOptionInfo VxCommandLineAction_LogAll::getOptionInfo() const
{
    return {"l", "log-all", "Log all available messages"};
}

VxCommandLineCallback VxCommandLineAction_LogAll::getCallback() const
{
    return &VxCommandLineAction_LogAll::run;
}

// The argument is unused: for a switch the handler passes an empty text.
void VxCommandLineAction_LogAll::run(const std::string&)
{
    if (!VxStartupHandler::getInstance().isStatePassed(VxStartupState::CommandLineSecondPhase))
        return;
    enableAllLogging();
}
} // namespace VX::Lifecycle
