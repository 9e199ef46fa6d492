/*
 * Brings the project file named by a handed-over command line to the Open command as soon as
 * nothing holds it back. handOver reads the file and keeps it in m_waiting; openWhenFree moves it
 * to m_opening and calls the open hook. While a hold is reported, a timer leads through an async
 * update back to openWhenFree. The same loop goes on after the open until the hold has gone, which
 * is taken as the end of that open. An empty juce::File in either member means none.
 */
#include "Main/VxProjectOpenHandOver.h"

#include "Components/CommandLineHandler/VxCommandLineHandler.h"
#include "Components/ProjectHandling/VxWorkUnderWay.h"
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

// A config item that is not there counts as not quitting.
bool isApplicationQuitting()
{
    const auto* quitting = Config::getConfigItem<Config::VxConfigItemId::QuitInProgress>();
    return quitting != nullptr && quitting->get();
}

// Answers the first reason found; an empty string means the way is free. openWhenFree puts the
// text at the end of its "waits for" log line, so a new reason must read well there.
juce::String whatHoldsTheApplicationsOpenBack()
{
    const auto work = ProjectHandling::VxWorkUnderWay::describe();
    if (work.isNotEmpty())
        return work;
    const auto open = UI::VxOpenWindows::describeWhatIsOpen();
    if (open.isNotEmpty())
        return open;
    auto* mainComponent = MainComponent::getInstance();
    if (mainComponent == nullptr)
        return "the main window to be made";
    if (mainComponent->isQuitUnderway())
        return "the quit under way";
    // An event on its way to the state machine, or one it holds, is work for the project there is now.
    if (!mainComponent->isApplicationIdle())
        return "the processing under way";
    // Looked up only when registered; a handler that is not there holds the open back just as a
    // disabled command does.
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
    // Closes both ways back into openWhenFree; JUCE does not allow an AsyncUpdater to be destroyed
    // with an update pending.
    stopTimer();
    cancelPendingUpdate();
}

// Each exit with an empty File has logged its reason, so handOver drops the request without a line
// of its own.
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
    // Checked before the File is made, because juce::File expects an absolute path.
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

// With A being opened and B waiting, a second A drops B and opens nothing new; a C takes B's place
// and waits until A's open has ended.
void VxProjectOpenHandOver::handOver(const juce::String& commandLine)
{
    const auto file = findProjectFile(commandLine);
    if (file == juce::File())
        return;
    if (file == m_waiting)
    {
        logHandOverLine("Handed-over project file " + quotedPath(file) + " waits already");
        return;
    }
    if (isOpenUnderWay(file))
    {
        logHandOverLine("Handed-over project file " + quotedPath(file) + " is being opened already");
        // The latest file handed over wins, and that is the one being opened.
        if (isWaiting())
            logHandOverLine("Handed-over project file " + quotedPath(std::exchange(m_waiting, juce::File()))
                            + " gives way to " + quotedPath(file));
        // Keeps the loop running, so that m_opening is cleared once the hold has gone.
        lookAgainLater();
        return;
    }
    if (isWaiting())
        logHandOverLine("Handed-over project file " + quotedPath(m_waiting) + " gives way to " + quotedPath(file));
    m_waiting = file;
    // Forgets the last logged reason, so that the new file gets its own "waits for" line even when
    // the reason is the same.
    m_logged_hold.clear();
    openWhenFree();
}

void VxProjectOpenHandOver::giveUp(const juce::String& reason)
{
    stopTimer();
    cancelPendingUpdate();
    // Only the following of an open ends here; an open already begun is not stopped.
    m_opening = juce::File();
    if (!isWaiting())
        return;
    logHandOverLine("Handed-over project file " + quotedPath(m_waiting) + " not opened: " + reason);
    m_waiting = juce::File();
    m_logged_hold.clear();
}

// The open of that file, begun here, has not been seen to end: something still holds the way.
bool VxProjectOpenHandOver::isOpenUnderWay(const juce::File& file)
{
    if (file != m_opening)
        return false;
    if (m_hooks.whatHoldsOpenBack().isNotEmpty())
        return true;
    // The way is free, so the earlier open has ended although the timer has not noticed yet.
    // Clearing it lets the same file be opened again.
    m_opening = juce::File();
    return false;
}

void VxProjectOpenHandOver::openWhenFree()
{
    if (!isWaiting() && !isOpening())
        return;
    // Asked before the hold, so that a quit drops the file instead of letting it wait.
    if (m_hooks.isQuitting())
    {
        giveUp("the program is quitting");
        return;
    }
    const auto hold = m_hooks.whatHoldsOpenBack();
    if (hold.isNotEmpty())
    {
        // The loop looks every 100 ms; comparing with the last reason gives one line for a dialog
        // that stays open, not ten a second.
        if (isWaiting() && hold != m_logged_hold)
            logHandOverLine("Handed-over project file " + quotedPath(m_waiting) + " waits for " + hold);
        m_logged_hold = hold;
        lookAgainLater();
        return;
    }
    stopTimer();
    // Whatever an earlier open began has ended.
    m_opening = juce::File();
    if (!isWaiting())
        return;
    // Both members change before the hook runs, so a handOver or giveUp arriving during the call
    // finds the file as being opened and no longer as waiting.
    const auto file = std::exchange(m_waiting, juce::File());
    m_logged_hold.clear();
    m_opening = file;
    logHandOverLine("Opening handed-over project file " + quotedPath(file));
    m_hooks.open(file);
    // The open goes on after the call (a save first, the load): it is followed until the way is free again, so
    // that the same file handed over meanwhile is not opened a second time.
    if (isOpening())
        lookAgainLater();
}

void VxProjectOpenHandOver::lookAgainLater()
{
    // Starting a running JUCE timer begins its interval anew, so repeated requests would keep
    // pushing the next look back.
    if (!isTimerRunning())
        startTimer(retryIntervalMilliseconds);
}

// The open may ask about unsaved work in a box of its own: it runs from a message of its own, not inside the
// timer's callback.
void VxProjectOpenHandOver::timerCallback()
{
    // JUCE timers repeat; stopping makes this a single shot, which openWhenFree arms again through
    // lookAgainLater if needed.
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
