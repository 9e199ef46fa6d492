#include "Main/VxProjectOpenHandOver.h"

#include "Components/CommandLineHandler/VxCommandLineHandler.h"
#include "Infrastructure/ConfigManagement/VxConfigItemTypes.h"
#include "Infrastructure/ErrorHandler/VxErrorHandlerTryCatch.h"
#include "Infrastructure/Logging/VxLogging.h"
#include "InterfaceManagement/InterfaceManager.h"
#include "Main/MainComponent.h"
#include "Main/VxSingleInstance.h"
#include "UserInterface/Command/VxCommandIdentifier.h"
#include "UserInterface/Command/VxICommandHandler.h"
#include "UserInterface/Common/VxOpenWindows.h"

#include <utility>

namespace VX::Main
{
namespace
{
void logHandOverLine(const juce::String& text)
{
    StringConcatCustom line;
    line.appendJuceString(text);
    logMessage(LogLevelInfo, VxLogCategory::General, line);
}

juce::String quotedPath(const juce::File& file)
{
    return file.getFullPathName().quoted();
}

bool isApplicationQuitting()
{
    const auto* quitting = Config::getConfigItem<Config::VxConfigItemId::QuitInProgress>();
    return quitting != nullptr && quitting->get();
}

juce::String whatHoldsTheApplicationsOpenBack()
{
    const auto open = UI::VxOpenWindows::describeWhatIsOpen();
    if (open.isNotEmpty())
        return open;
    const auto* mainComponent = MainComponent::getInstance();
    if (mainComponent == nullptr)
        return "the main window to be made";
    if (mainComponent->isQuitUnderway())
        return "the quit under way";
    auto* commands = InterfaceManager::isInterfaceRegistered<UI::VxICommandHandler>()
                         ? InterfaceManager::getTypedInterface<UI::VxICommandHandler>()
                         : nullptr;
    if (commands == nullptr || !commands->isCommandEnabled(UI::ProjectOpen))
        return "the Open command to be enabled";
    return {};
}

void openThroughTheOpenCommand(const juce::File& file)
{
    if (auto* mainComponent = MainComponent::getInstance())
        mainComponent->handleCommandProjectOpen(file);
}
} // namespace

VxProjectOpenHandOver::VxProjectOpenHandOver(Hooks hooks)
    : m_hooks(std::move(hooks))
{
}

VxProjectOpenHandOver::VxProjectOpenHandOver()
    : VxProjectOpenHandOver(Hooks{whatHoldsTheApplicationsOpenBack, isApplicationQuitting, openThroughTheOpenCommand})
{
}

VxProjectOpenHandOver::~VxProjectOpenHandOver()
{
    stopTimer();
    cancelPendingUpdate();
}

juce::File VxProjectOpenHandOver::findProjectFile(const juce::String& commandLine)
{
    const auto found =
        Lifecycle::VxCommandLineHandler().findProjectFileValue(VxSingleInstance::splitHandOverText(commandLine));
    if (!found.m_error.empty())
    {
        logHandOverLine("Handed-over command line not read, no project opened: " + juce::String(found.m_error));
        return {};
    }
    if (found.m_value.empty())
    {
        logHandOverLine("Handed-over command line names no project file, none opened.");
        return {};
    }
    const auto path = juce::String::fromUTF8(found.m_value.c_str());
    if (!juce::File::isAbsolutePath(path))
    {
        logHandOverLine("Handed-over project file not opened, its path is not absolute: " + path.quoted());
        return {};
    }
    const juce::File file(path);
    if (!file.exists())
    {
        logHandOverLine("Handed-over project file not opened, it does not exist: " + quotedPath(file));
        return {};
    }
    return file;
}

void VxProjectOpenHandOver::handOver(const juce::String& commandLine)
{
    const auto file = findProjectFile(commandLine);
    if (file == juce::File())
        return;
    if (isWaiting())
        logHandOverLine("Handed-over project file " + quotedPath(m_waiting) + " gives way to " + quotedPath(file));
    m_waiting = file;
    m_logged_hold.clear();
    openWhenFree();
}

void VxProjectOpenHandOver::giveUp(const juce::String& reason)
{
    stopTimer();
    cancelPendingUpdate();
    if (!isWaiting())
        return;
    logHandOverLine("Handed-over project file " + quotedPath(m_waiting) + " not opened: " + reason);
    m_waiting = juce::File();
    m_logged_hold.clear();
}

void VxProjectOpenHandOver::openWhenFree()
{
    if (!isWaiting())
        return;
    if (m_hooks.isQuitting())
    {
        giveUp("the program is quitting");
        return;
    }
    const auto hold = m_hooks.whatHoldsOpenBack();
    if (hold.isNotEmpty())
    {
        if (hold != m_logged_hold)
            logHandOverLine("Handed-over project file " + quotedPath(m_waiting) + " waits for " + hold);
        m_logged_hold = hold;
        if (!isTimerRunning())
            startTimer(retryIntervalMilliseconds);
        return;
    }
    stopTimer();
    const auto file = std::exchange(m_waiting, juce::File());
    m_logged_hold.clear();
    logHandOverLine("Opening handed-over project file " + quotedPath(file));
    m_hooks.open(file);
}

// The open may ask about unsaved work in a box of its own: it runs from a message of its own, not inside the
// timer's callback.
void VxProjectOpenHandOver::timerCallback()
{
    stopTimer();
    triggerAsyncUpdate();
}

void VxProjectOpenHandOver::handleAsyncUpdate()
{
    ErrorHandling::VxTryCatchWrapper::tryCatchFinally(
        VX_SOURCE_LOCATION(), [this] { openWhenFree(); }, ErrorHandling::defaultCatchFunction,
        ErrorHandling::defaultFinallyInvocationData);
}
} // namespace VX::Main
