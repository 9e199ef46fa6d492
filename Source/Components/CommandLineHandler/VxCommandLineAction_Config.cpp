/*
 * Makes a file named on the command line the configuration file. The handler passes the value to
 * run, which resolves it to a path, checks it and gives it to the configuration manager. A value
 * that names no existing file leaves the configuration file name alone and is reported to the user
 * instead.
 */
#include "Components/CommandLineHandler/VxCommandLineAction_Config.h"

#include "Components/CommandLineHandler/VxCommandLineHandler.h"
#include "Components/TextTranslationHandler/VxTextTranslation.h"
#include "Infrastructure/ConfigManagement/VxIConfigManager.h"
#include "Infrastructure/Lifecycle/VxStartupHandler.h"
#include "Infrastructure/Messaging/VxMessageHandler.h"
#include "Infrastructure/Messaging/VxMessageShowMessageBox.h"
#include "InterfaceManagement/InterfaceManager.h"
#include "Resources/VxTextIds.h"

namespace VX::Lifecycle
{
VxCommandLineOptionType VxCommandLineAction_Config::getOptionType() const
{
    return VxCommandLineOptionType::StringValue;
}

int VxCommandLineAction_Config::getActionId() const
{
    return 6;
}

VxCommandLineOptionInfo VxCommandLineAction_Config::getOptionInfo() const
{
    return {"c", "set-config", "Set the config file"};
}

VxCommandLineCallback VxCommandLineAction_Config::getCallback() const
{
    return &VxCommandLineAction_Config::run;
}

void VxCommandLineAction_Config::run(const std::string& value)
{
    // Handlers built in an earlier phase find the option too; the action has to wait until this
    // state is reached.
    if (!VxStartupHandler::getInstance().isStatePassed(VxStartupState::CommandLineSecondPhase))
        return;
    // The file handed on is the one checked here: a relative value means the folder the program was
    // started in, not the folder current now.
    const auto file = VxCommandLineHandler::getFileFromValue(value);
    // An empty value gives juce::File(), and a folder fails existsAsFile; both end in the message
    // box below.
    if (file != juce::File() && file.existsAsFile())
    {
        InterfaceManager::getTypedInterface<Config::VxIConfigManager>()->setConfigFilename(file.getFullPathName());
        return;
    }

    // The message shows the value as it was typed, not the resolved path. The bytes are UTF-8, so
    // they are converted as such to keep names with accents readable.
    const auto text = Resources::translateAndReplaceSingle(Resources::TextIdErrorFileNotFound,
                                                {"filename", juce::String::fromUTF8(value.data(), static_cast<int>(value.size()))});
    VxMessageHandler::postMessageAsync(VxMessageHandler::createMessage<VxMessageShowMessageBox>(
        juce::String("Command line handler"), juce::MessageBoxIconType::WarningIcon, UI::MessageBoxInvocationMode::Modal,
        text));
}
} // namespace VX::Lifecycle
