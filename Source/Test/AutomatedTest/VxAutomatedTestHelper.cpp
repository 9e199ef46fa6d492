/*
 * Gives test steps their tools: waiting for the state machine, messages and commands, building
 * project files, and reading or changing the project. State-machine callbacks write states, events
 * and a transition counter into one process-wide record, which the waits poll; ids of processed
 * events are kept per helper. Waits add up the sleeps they asked for instead of reading a clock,
 * and a stop request cuts them short. To wait for one particular event, a caller reads
 * getTransitionCount before sending it and passes that number on, so that an earlier occurrence
 * does not count.
 */
#include "Test/AutomatedTest/VxAutomatedTestHelper.h"

#include "Components/AudioController/VxIAudioController.h"
#include "Components/ProjectData/Sides/VxSide.h"
#include "Components/ProjectData/Tracks/VxTrack.h"
#include "Components/ProjectData/VxProjectData.h"
#include "Components/ProjectHandling/Lock/VxProjectDataAccess.h"
#include "Components/ProjectHandling/Lock/VxProjectDataLock.h"
#include "Components/ProjectHandling/VxIProjectHandler.h"
#include "Components/ProjectHandling/VxIProjectState.h"
#include "Components/ProjectHandling/VxProjectStateFlag.h"
#include "Infrastructure/ConfigManagement/VxConfigItemId.h"
#include "Infrastructure/ConfigManagement/VxConfigItemRegistry.h"
#include "Infrastructure/ConfigManagement/VxConfigItemTypes.h"
#include "Infrastructure/ConfigManagement/VxIConfigManager.h"
#include "Infrastructure/ErrorHandler/VxErrorDataTypes.h"
#include "Infrastructure/ErrorHandler/VxErrorHandler.h"
#include "Infrastructure/Logging/VxLogging.h"
#include "Infrastructure/Messaging/VxMessageHandler.h"
#include "Infrastructure/StateMachine/VxIStateMachine.h"
#include "Infrastructure/StateMachine/VxStateMachineEvents.h"
#include "Infrastructure/ThreadPool/VxIThreadPool.h"
#include "Infrastructure/Threading/VxMainThreadTask.h"
#include "InterfaceManagement/InterfaceManager.h"
#include "Test/AutomatedTest/TestCommands/VxTestCommandAddFiles.h"
#include "Test/AutomatedTest/TestCommands/VxTestCommandAddSide.h"
#include "Test/AutomatedTest/TestCommands/VxTestCommandGenerateGroove.h"
#include "Test/AutomatedTest/TestCommands/VxTestCommandSaveProject.h"
#include "Test/AutomatedTest/VxAutomatedTestCaseExecutor.h"
#include "Test/AutomatedTest/VxAutomatedTests.h"
#include "Test/AutomatedTest/VxTestStatus.h"
#include "Test/Mockups/VxUserInteractionMock.h"
#include "Test/Utilities/VxTestVerify.h"
#include "Test/Utilities/VxTestingDataSets.h"
#include "Test/VxITestManager.h"
#include "UserInterface/Command/ICommand.h"
#include "UserInterface/Command/VxICommandHandler.h"
#include "UserInterface/Common/VxModalFileChooser.h"
#include "Utilities/VxFile.h"
#include "Utilities/VxSourceLocationInfo.h"
#include "Utilities/VxUuid.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <map>
#include <string>

namespace VX::Test::AutomatedTest
{
namespace
{
// The tracked values of the state machine, shared by every helper of the process.
struct HelperTrackedValues
{
    // Guards the other members: the listener callbacks write them while test code polls them.
    std::mutex lock;
    StateMachineClient::StateId current_state = StateMachineClient::StateId::Invalid;
    StateMachineClient::EventId last_event = StateMachineClient::EventId::Invalid;
    // Transitions counted as they leave a state, so that an event stays visible after later ones replaced it
    // as the last event.
    std::uint64_t transitions = 0;
    // For an event, the value of the transition counter at its latest transition, which tells a
    // new occurrence from an old one.
    std::map<StateMachineClient::EventId, std::uint64_t> transition_of_event;
    // The counter's value when DiscLayout was last entered. If it is at or above an event's
    // number, the machine has entered DiscLayout since that event.
    std::uint64_t disc_layout_entered_after = 0;
};

HelperTrackedValues& helperTrackedValues()
{
    static HelperTrackedValues values;
    return values;
}

template <typename T>
T* helperLookUp()
{
    // Null for an interface that is not registered, so a helper can be built while parts of the
    // application are missing; code using the pointers has to test them.
    return InterfaceManager::isInterfaceRegistered<T>() ? InterfaceManager::getTypedInterface<T>() : nullptr;
}

juce::File helperFolderFromEnvironment(const char* name)
{
    const char* value = std::getenv(name);
    if (value == nullptr)
        return {};
    const auto path = juce::String(juce::CharPointer_UTF8(value));
    // juce::File expects an absolute path. A relative one gives the empty File, as an unset
    // variable does, and getTemporaryFolder then tries the next name. The folder itself is not
    // checked for existence.
    return juce::File::isAbsolutePath(path) ? juce::File(path) : juce::File();
}

juce::String helperProjectFileExtension()
{
    const auto* extension = Config::getConfigItem<Config::VxConfigItemId::ProjectFileExtension>();
    return extension != nullptr ? juce::String(extension->get()) : juce::String(".quorvin");
}

// 8-4-4-4-12 lower-case hexadecimal digits of a new random identifier.
juce::String helperDashedRandomUuid()
{
    // The end index of substring is exclusive: positions 0 to 7, 8 to 11, 12 to 15, 16 to 19 and
    // 20 to 31 give the groups of 8, 4, 4, 4 and 12. This needs 32 digits without dashes.
    const auto digits = VX::Util::VxUuid::createRandom().toString().toLowerCase();
    return digits.substring(0, 8) + "-" + digits.substring(8, 12) + "-" + digits.substring(12, 16) + "-"
           + digits.substring(16, 20) + "-" + digits.substring(20, 32);
}

void helperRaiseFileNotFound(const juce::String& path)
{
    ErrorHandling::VxErrorHandler::setErrorAndThrow<ErrorHandling::VxErrorData_FileNotFound>(VX_SOURCE_LOCATION(),
                                                                                           path.toStdString());
}

// Refuses arguments that would make a wait endless; a refusal fails the test.
bool helperAcceptWait(bool acceptable)
{
    // The answer is returned as well, so a wait leaves at once even if the verification comes
    // back.
    Util::VxTestVerify::verify(acceptable, "wait arguments that let the wait end");
    return acceptable;
}
} // namespace

// The look-ups happen once: an interface registered later stays null for this helper.
VxAutomatedTestHelper::VxAutomatedTestHelper()
    : m_project_state(helperLookUp<ProjectHandling::VxIProjectState>()),
      m_project_handler(helperLookUp<ProjectHandling::VxIProjectHandler>()),
      m_state_machine(helperLookUp<StateMachine::VxIStateMachine>()),
      m_command_handler(helperLookUp<UI::VxICommandHandler>()),
      m_audio_controller(helperLookUp<VxIAudioController>()),
      m_config_manager(helperLookUp<Config::VxIConfigManager>()),
      m_thread_pool(helperLookUp<ThreadPool::VxIThreadPool>()),
      m_test_manager(helperLookUp<VxITestManager>())
{
    // Registers a receiver for the message that waitForPendingMessages posts.
    VxMessageHandler::registerMessageCallback(this, &VxAutomatedTestHelper::handleTestMessage);
}

VxAutomatedTestHelper::~VxAutomatedTestHelper()
{
    // Off the machine's lists before the processed-event set goes: the bases would remove the helper only
    // afterwards, while the state-machine thread may still be telling it of an event.
    if (InterfaceManager::isInterfaceRegistered<StateMachine::VxIStateMachine>())
    {
        // Looked up afresh, because the pointer kept since construction may have outlived the
        // machine's registration.
        auto* machine = InterfaceManager::getTypedInterface<StateMachine::VxIStateMachine>();
        machine->removeSecondaryListener(this);
        machine->removeListener(this);
    }
}

void VxAutomatedTestHelper::StateEntry(StateId state, EventPtr /*event*/)
{
    auto& values = helperTrackedValues();
    const std::lock_guard<std::mutex> guard(values.lock);
    values.current_state = state;
    // An entry takes over the number of the exit before it: an event leaves a state as transition
    // 5, and entering DiscLayout then stores 5.
    if (state == StateId::DiscLayout)
        values.disc_layout_entered_after = values.transitions;
    // The lock is still held, and std::mutex is not recursive: neither call may come back to a
    // function here that takes it.
    setTestStatusDisplayedState(static_cast<int>(state));
    reportTestStatus();
}

void VxAutomatedTestHelper::StateExit(StateId /*state*/, EventPtr event)
{
    auto& values = helperTrackedValues();
    const std::lock_guard<std::mutex> guard(values.lock);
    // An exit without an event leaves the last event and the counter untouched.
    if (event != nullptr)
    {
        values.last_event = static_cast<EventId>(event->getId());
        // Numbers start at 1, so a sinceTransition of 0 accepts any earlier occurrence. A repeated
        // event replaces its older number.
        values.transition_of_event[values.last_event] = ++values.transitions;
    }
    reportTestStatus();
}

// To be read before an event is sent. The waits take the value as sinceTransition and accept only
// transitions with a higher number.
std::uint64_t VxAutomatedTestHelper::getTransitionCount() const
{
    auto& values = helperTrackedValues();
    const std::lock_guard<std::mutex> guard(values.lock);
    return values.transitions;
}

bool VxAutomatedTestHelper::hasEventEndedInDiscLayout(EventId event, std::uint64_t sinceTransition)
{
    auto& values = helperTrackedValues();
    const std::lock_guard<std::mutex> guard(values.lock);
    const auto found = values.transition_of_event.find(event);
    // With sinceTransition 7, an event numbered 8 and DiscLayout entered at 10, the answer is
    // true. With DiscLayout last entered at 7 the machine has not come back yet, and an event
    // numbered 7 is an old one.
    return found != values.transition_of_event.end() && found->second > sinceTransition &&
           values.disc_layout_entered_after >= found->second;
}

// Tells only that the event caused a transition after the mark, not that the work it started has
// ended.
bool VxAutomatedTestHelper::hasEventMovedMachine(EventId event, std::uint64_t sinceTransition)
{
    auto& values = helperTrackedValues();
    const std::lock_guard<std::mutex> guard(values.lock);
    const auto found = values.transition_of_event.find(event);
    return found != values.transition_of_event.end() && found->second > sinceTransition;
}

// Ids are stored because an event may be processed before the test starts to wait for it;
// takeProcessedEvent removes the id again.
void VxAutomatedTestHelper::eventProcessed(std::int32_t sendId)
{
    const std::lock_guard<std::mutex> guard(m_processed_event_lock);
    m_processed_events.insert(sendId);
}

VxAutomatedTestHelper::StateId VxAutomatedTestHelper::getCurrentState() const
{
    return getTrackedCurrentState();
}

// The state entered last as seen by any helper of the process, Invalid until the first entry is
// recorded.
VxAutomatedTestHelper::StateId VxAutomatedTestHelper::getTrackedCurrentState()
{
    auto& values = helperTrackedValues();
    const std::lock_guard<std::mutex> guard(values.lock);
    return values.current_state;
}

VxAutomatedTestHelper::EventId VxAutomatedTestHelper::getLastEvent() const
{
    auto& values = helperTrackedValues();
    const std::lock_guard<std::mutex> guard(values.lock);
    return values.last_event;
}

// Succeeds only if the state is seen before the timeout is used up. With a timeout of 100 and an
// interval of 50 it looks at 0, 50 and 100, and a state first seen at 100 gives false. Only sleeps
// count, so the real time can be longer.
bool VxAutomatedTestHelper::waitForState(StateId state, int timeoutMs, int intervalMs)
{
    if (!helperAcceptWait(intervalMs > 0))
        return false;
    int waited = 0;
    while (getCurrentState() != state)
    {
        if (waited >= timeoutMs || isStopRequested())
            return false;
        juce::Thread::sleep(intervalMs);
        waited += intervalMs;
    }
    return waited < timeoutMs;
}

// Looks only at the last event: one replaced by a later event between two looks is missed, and one
// from before the call counts. waitForEventThenDiscLayout goes by transition numbers and has
// neither limit.
bool VxAutomatedTestHelper::waitForEvent(EventId event, int timeoutMs, int intervalMs)
{
    if (!helperAcceptWait(intervalMs > 0))
        return false;
    int waited = 0;
    while (getLastEvent() != event)
    {
        if (waited >= timeoutMs || isStopRequested())
            return false;
        juce::Thread::sleep(intervalMs);
        waited += intervalMs;
    }
    return waited < timeoutMs;
}

bool VxAutomatedTestHelper::waitForEventThenDiscLayout(EventId event, std::uint64_t sinceTransition)
{
    return waitWhile(stateListStepMs, [&] { return !hasEventEndedInDiscLayout(event, sinceTransition); });
}

// Waits in two stages: until the machine has dealt with the event of this send id, then, if the
// event moved the machine, until DiscLayout has been entered again. sinceTransition must have been
// read before the event was sent. An event that moved nothing counts as ended unless a stop is
// requested.
bool VxAutomatedTestHelper::waitForEventToEnd(std::int32_t sendId, EventId event, std::uint64_t sinceTransition)
{
    if (!waitForEventProcessed(sendId))
        return false;
    // The machine tells its listeners of a transition before it reports the event processed: an event that has
    // not moved it by now was refused or failed, and started nothing to wait for.
    if (!hasEventMovedMachine(event, sinceTransition))
        return !isStopRequested();
    return waitForCommandEventToEnd(event, sinceTransition);
}

bool VxAutomatedTestHelper::waitForCommandEventToEnd(EventId event, std::uint64_t sinceTransition)
{
    if (waitForEventThenDiscLayout(event, sinceTransition))
        return true;
    // A stop request ends the wait quietly; a spent budget fails the test and names the event.
    if (!isStopRequested())
        Util::VxTestVerify::verify(false, "work of the event ended within the wait budget",
                                   StateMachineClient::getEventName(event), "still running");
    return false;
}

// Polls a list until some entry matches. The count and the interval must be above 0, or the budget
// would never be used up; the callers see to that.
bool VxAutomatedTestHelper::waitForAnyListed(std::size_t count, const std::function<bool(std::size_t)>& matches,
                                             int intervalMs)
{
    const int budget = getWaitBudget();
    int waited = 0;
    while (waited < budget && !isStopRequested())
    {
        bool matched = false;
        for (std::size_t index = 0; index < count; ++index)
        {
            if (matches(index))
                matched = true;
            else
                juce::Thread::sleep(intervalMs);
            // Each look is charged, slept or not, and a pass covers the whole list even after a
            // match. With a budget of 1000, three entries and an interval of 50, a pass costs 150
            // and the seventh ends at 1050, so a match found there is too late.
            waited += intervalMs;
        }
        if (matched)
            return waited < budget;
    }
    return false;
}

bool VxAutomatedTestHelper::waitForStates(const std::vector<StateId>& states)
{
    if (!helperAcceptWait(!states.empty()))
        return false;
    return waitForAnyListed(
        states.size(), [&](std::size_t index) { return getCurrentState() == states[index]; }, stateListStepMs);
}

bool VxAutomatedTestHelper::waitForEvents(const std::vector<EventId>& events, int intervalMs)
{
    if (!helperAcceptWait(!events.empty() && intervalMs > 0))
        return false;
    return waitForAnyListed(
        events.size(), [&](std::size_t index) { return getLastEvent() == events[index]; }, intervalMs);
}

bool VxAutomatedTestHelper::waitForDiscLayout()
{
    // Also true if the machine has been in DiscLayout all along, so it does not show that an event
    // just sent was handled.
    return waitForStates({StateId::DiscLayout});
}

bool VxAutomatedTestHelper::waitWhile(int intervalMs, const std::function<bool()>& condition)
{
    if (!helperAcceptWait(intervalMs > 0 && condition != nullptr))
        return false;
    const int budget = getWaitBudget();
    int waited = 0;
    // The condition comes first: if it is already false, the wait succeeds even during a stop
    // request, provided the budget is above 0. If it turns false only when the budget is used up,
    // the result is false.
    while (condition() && waited < budget)
    {
        if (isStopRequested())
            return false;
        juce::Thread::sleep(intervalMs);
        waited += intervalMs;
    }
    return waited < budget;
}

// Posts a marker message and waits for its delivery. Delivery is asked for up to the marker's id,
// so messages with lower ids are covered too.
bool VxAutomatedTestHelper::waitForPendingMessages()
{
    const auto sendId = VxMessageHandler::postMessageAsync(VxMessageHandler::createMessage<VxMessageTestMessage>());
    return waitForMessageDelivered(static_cast<std::int32_t>(sendId));
}

bool VxAutomatedTestHelper::waitForMessageDelivered(std::int32_t sendId)
{
    const int budget = getWaitBudget();
    int waited = 0;
    // Delivery is tested before the stop request and the budget, so a message that arrives during
    // the last sleep still counts.
    while (!VxMessageHandler::areMessagesDeliveredUpTo(sendId))
    {
        if (isStopRequested())
            return false;
        if (waited >= budget)
        {
            Util::VxTestVerify::verify(false, "message delivered within the wait budget");
            return false;
        }
        juce::Thread::sleep(deliveryPollMs);
        waited += deliveryPollMs;
    }
    return true;
}

bool VxAutomatedTestHelper::takeProcessedEvent(std::int32_t sendId)
{
    const std::lock_guard<std::mutex> guard(m_processed_event_lock);
    // Erasing answers the question and removes the id under one lock, so an id is reported once.
    return m_processed_events.erase(sendId) > 0;
}

// Two signs end the wait: this helper was told of the event, or its message is delivered and the
// machine has nothing left to process. Without a state machine only the first sign can come.
bool VxAutomatedTestHelper::waitForEventProcessed(std::int32_t sendId)
{
    const int budget = getWaitBudget();
    int waited = 0;
    int settledLooks = 0;
    while (!takeProcessedEvent(sendId))
    {
        // A dispatch that threw never reaches the secondary listeners, but the machine counts it as processed.
        // The machine must look settled twice in a row.
        const bool delivered = VxMessageHandler::areMessagesDeliveredUpTo(sendId);
        const bool settled = delivered && m_state_machine != nullptr && !m_state_machine->compareEventCounter(true);
        // An unsettled look starts the count again: settled, unsettled, settled gives 1, 0, 1, and
        // the wait goes on.
        settledLooks = settled ? settledLooks + 1 : 0;
        if (settledLooks >= 2)
        {
            // The notification may have arrived since the loop's test; its id is taken out so that
            // it does not stay in the set.
            takeProcessedEvent(sendId);
            return true;
        }
        if (isStopRequested())
            return false;
        if (waited >= budget)
        {
            Util::VxTestVerify::verify(false, "event processed within the wait budget");
            return false;
        }
        juce::Thread::sleep(deliveryPollMs);
        waited += deliveryPollMs;
    }
    return true;
}

bool VxAutomatedTestHelper::waitUntilStateMachineIdle()
{
    // With no machine there is nothing to wait for, and only a stop request makes the result
    // false.
    if (m_state_machine == nullptr)
        return !isStopRequested();
    const int budget = getWaitBudget();
    int waited = 0;
    // compareEventCounter(true) holds as long as events are outstanding.
    while (m_state_machine->compareEventCounter(true))
    {
        if (isStopRequested())
            return false;
        if (waited >= budget)
        {
            Util::VxTestVerify::verify(false, "state machine idle within the wait budget");
            return false;
        }
        juce::Thread::sleep(idlePollMs);
        waited += idlePollMs;
    }
    // An idle machine does not count as success during a stop, so that the caller does not go on
    // to its next step.
    return !isStopRequested();
}

// Waits until the command is enabled, queues it on the message thread and returns true once it has
// started, not when it has finished. An unknown command or a spent budget fails the test; a stop
// request or a call that cannot be queued just gives false.
bool VxAutomatedTestHelper::executeCommand(UI::VxCommandIdentifier id)
{
    // The command handler and its commands belong to the message thread: they are looked at there.
    std::shared_ptr<UI::ICommand> command;
    Threading::VxMainThreadTask::callBlocking(VX_SOURCE_LOCATION(), [this, id, &command] {
        if (m_command_handler != nullptr)
            command = m_command_handler->getCommand(id);
    });
    if (command == nullptr)
    {
        Util::VxTestVerify::verify(false, "command known to the command handler",
                                   std::to_string(static_cast<int>(id)), "none");
        return false;
    }

    const auto isEnabled = [&command] {
        bool enabled = false;
        Threading::VxMainThreadTask::callBlocking(VX_SOURCE_LOCATION(), [&command, &enabled] {
            enabled = command->isEnabled();
        });
        return enabled;
    };
    // One budget covers all tries: after a refusal the wait for the enabled state goes on with
    // what is left.
    const int budget = getWaitBudget();
    int waited = 0;
    for (;;)
    {
        while (!isEnabled() && waited < budget)
        {
            if (isStopRequested())
                return false;
            juce::Thread::sleep(commandPollMs);
            waited += commandPollMs;
        }
        if (waited >= budget)
        {
            Util::VxTestVerify::verify(false, "command enabled within the wait budget");
            return false;
        }
        // A command runs later on the message thread, where a state change meanwhile may have disabled it; it
        // then does nothing, and is tried again once it is enabled. It is not waited for: it may ask the user.
        auto run = std::make_shared<std::atomic<CommandRun>>(CommandRun::Pending);
        // The command and the run state are captured as shared pointers by value, because a stop
        // can end this function before the queued call runs.
        if (!Threading::VxMainThreadTask::callNonBlocking(VX_SOURCE_LOCATION(), [command, run] {
                if (!command->isEnabled())
                {
                    run->store(CommandRun::Refused);
                    return;
                }
                // Stored before execute, so the test can go on while the command is still busy,
                // for instance with an open dialog.
                run->store(CommandRun::Started);
                command->execute();
            }))
            return false;
        // This wait is not charged to the budget; it ends with the command's answer or a stop
        // request.
        while (run->load() == CommandRun::Pending)
        {
            if (isStopRequested())
                return false;
            juce::Thread::sleep(stateListStepMs);
        }
        // A refused command falls through to the top of the loop and waits to be enabled again.
        if (run->load() == CommandRun::Started)
            return true;
    }
}

juce::File VxAutomatedTestHelper::browseForFileObject(FileObjectToBrowse kind, std::string_view title,
                                                      const juce::File& startingFile)
{
    if (kind != FileToSave && kind != FileToOpen && kind != Directory)
    {
        Util::VxTestVerify::verify(false, "known kind of file object to browse", "0 to 2", std::to_string(kind));
        return {};
    }
    juce::File chosen;
    const auto chooserTitle = juce::String(std::string(title));
    using Browser = juce::FileBrowserComponent;
    // These flags are the ones for Directory; the two file kinds replace them.
    int flags = Browser::openMode | Browser::canSelectDirectories;
    if (kind == FileToSave)
        flags = Browser::saveMode | Browser::canSelectFiles | Browser::warnAboutOverwriting;
    else if (kind == FileToOpen)
        flags = Browser::openMode | Browser::canSelectFiles;
    // The calling thread waits until the chooser is closed, which is why locals can be captured by
    // reference. With nothing chosen, getFirst of the empty array gives the empty File.
    Threading::VxMainThreadTask::callBlocking(VX_SOURCE_LOCATION(), [flags, &chooserTitle, &startingFile, &chosen] {
        chosen = UI::VxModalFileChooser::choose({chooserTitle, startingFile, "*.*", flags, true}).getFirst();
    });
    return chosen;
}

// The read lock is released on return, so the count is a snapshot that another thread may already
// have changed.
int VxAutomatedTestHelper::getNumFiles(int sideIndex)
{
    ProjectHandling::VxProjectDataLock lock(ProjectHandling::LockFlags::AccessRead, VX_SOURCE_LOCATION());
    return lock.getAccess().getProjectData().getSideRefConst(sideIndex).getTrackCount();
}

int VxAutomatedTestHelper::getNumFilesOfAllSides()
{
    ProjectHandling::VxProjectDataLock lock(ProjectHandling::LockFlags::AccessRead, VX_SOURCE_LOCATION());
    int count = 0;
    for (const auto& side : lock.getAccess().getProjectData().getSides())
        count += side.getTrackCount();
    return count;
}

int VxAutomatedTestHelper::getNumSides()
{
    ProjectHandling::VxProjectDataLock lock(ProjectHandling::LockFlags::AccessRead, VX_SOURCE_LOCATION());
    return lock.getAccess().getProjectData().getSideCount();
}

int VxAutomatedTestHelper::getMaxNumSides()
{
    using MaxSideCountItem = Config::VxConfigItemTypeOf<Config::VxConfigItemId::MaxSideCount>::type;
    const auto* item = Config::getConfigItem<MaxSideCountItem>(Config::VxConfigItemId::MaxSideCount);
    // Four sides are assumed where the configuration has no such item.
    return item != nullptr ? item->get() : 4;
}

// Gives the first sides at least one track each, up to the configured maximum: 3 sides asked for
// with a maximum of 2 handles sides 0 and 1. Side 0 must exist already; one side is added for each
// later index. A side that has tracks gets no files.
void VxAutomatedTestHelper::addFilesToSides(Util::VxTestingDataFiles data, int numberOfSides)
{
    const int count = std::min(getMaxNumSides(), numberOfSides);
    // A separate executor: its numbers start at 1, and it raises the stop error itself even if the
    // shared executor has done so already.
    VxAutomatedTestCaseExecutor executor;
    for (int side = 0; side < count; ++side)
    {
        if (side > 0)
            runAddSide(executor);
        if (getNumFiles(side) < 1)
        {
            runAddFiles(executor, data.getFiles());
            // Files that add no track would make the next attempt fail the same way.
            const int tracks = getNumFiles(side);
            Util::VxTestVerify::verify(tracks >= 1, "tracks on the side after adding files", "at least 1",
                                       std::to_string(tracks));
        }
    }
}

// Calls the function with write access held for the whole walk. The track number runs on across
// the sides: sides with 2 and 3 tracks give 0 and 1, then 2, 3 and 4. The function must not add or
// remove sides or tracks, since the loops are walking them.
void VxAutomatedTestHelper::forEachTrack(const TrackFunction& function)
{
    const ProjectHandling::VxProjectDataAccess access(ProjectHandling::AccessType::Write);
    int trackNumber = 0;
    auto& sides = access.getProjectData().getSides();
    for (int side = 0; side < static_cast<int>(sides.size()); ++side)
        for (auto& track : sides[static_cast<std::size_t>(side)].getTracks())
            function(side, trackNumber++, track);
}

juce::File VxAutomatedTestHelper::getTemporaryFolder()
{
    // The first variable with an absolute path wins; without one, the application's own temporary
    // directory is used.
    for (const char* name : {"TEMP", "TMP", "TMPDIR"})
    {
        const auto folder = helperFolderFromEnvironment(name);
        if (folder != juce::File())
            return folder;
    }
    return VX::Util::VxFile::getTempDataDirectory();
}

// Makes up a path only, nothing is written. The random name keeps project files of different tests
// apart.
juce::File VxAutomatedTestHelper::createTemporaryProjectFile()
{
    return getTemporaryFolder().getChildFile(helperDashedRandomUuid() + helperProjectFileExtension());
}

// The same path at every call, unlike createTemporaryProjectFile, so a later save goes to the same
// file.
juce::File VxAutomatedTestHelper::getTestProjectFile()
{
    return getTemporaryFolder().getChildFile("TestProject.quorvin");
}

juce::File VxAutomatedTestHelper::createProjectFile(const juce::File& audioFile)
{
    return buildProjectFile(audioFile, false);
}

juce::File VxAutomatedTestHelper::createProjectFileWithGroove(const juce::File& audioFile)
{
    return buildProjectFile(audioFile, true);
}

juce::File VxAutomatedTestHelper::buildProjectFile(const juce::File& audioFile, bool withGroove)
{
    // Has to be a named object: the answer holds until the function is left, also by an error, and
    // then the earlier one comes back. A temporary would restore it at the end of this line.
    const ScopedSaveProjectAnswer answerNo(*this, 2);
    VxAutomatedTestCaseExecutor executor;
    // No new project is asked for first, so the caller decides which project the file is added to.
    runAddFiles(executor, juce::Array<juce::File>{audioFile});
    if (withGroove)
        runGenerateGroove(executor);
    const auto target = createTemporaryProjectFile();
    runSaveProject(executor, target);
    return target;
}

VxAutomatedTestHelper::ScopedSaveProjectAnswer::ScopedSaveProjectAnswer(VxAutomatedTestHelper& helper, int answer)
    : m_helper(helper)
{
    auto* mock = m_helper.m_test_manager != nullptr ? m_helper.m_test_manager->getUserInteractionMock() : nullptr;
    Util::VxTestVerify::verify(mock != nullptr, "user interaction mock present");
    if (mock == nullptr)
        return;
    m_previous_answer = mock->getSaveProjectAnswer();
    mock->setSaveProjectAnswer(answer);
    // Set only once the old answer has been read and replaced, so the destructor never puts back a
    // value it did not read.
    m_changed = true;
}

VxAutomatedTestHelper::ScopedSaveProjectAnswer::~ScopedSaveProjectAnswer()
{
    if (!m_changed)
        return;
    // A changed answer implies that the test manager was there at construction; the mock is asked
    // for again because it may have gone since.
    if (auto* mock = m_helper.m_test_manager->getUserInteractionMock())
        mock->setSaveProjectAnswer(m_previous_answer);
}

void VxAutomatedTestHelper::runAddSide(VxAutomatedTestCaseExecutor& executor)
{
    executor.runTest<VxTestCommandAddSide>();
}

void VxAutomatedTestHelper::runAddFiles(VxAutomatedTestCaseExecutor& executor, const juce::Array<juce::File>& files)
{
    // The files are already an array, so the executor passes them on as they are instead of
    // wrapping them in a list of one.
    executor.runTest<VxTestCommandAddFiles>(files);
}

void VxAutomatedTestHelper::runGenerateGroove(VxAutomatedTestCaseExecutor& executor)
{
    executor.runTest<VxTestCommandGenerateGroove>();
}

void VxAutomatedTestHelper::runSaveProject(VxAutomatedTestCaseExecutor& executor, const juce::File& projectFile)
{
    executor.runTest<VxTestCommandSaveProject>(projectFile);
}

bool VxAutomatedTestHelper::isProjectSaved() const
{
    // Without a project state the project counts as not saved.
    return m_project_state != nullptr && m_project_state->isFlagSet(ProjectHandling::VxProjectStateFlag::IsSaved);
}

void VxAutomatedTestHelper::setProjectUnsaved()
{
    if (m_project_state != nullptr)
        m_project_state->removeFlag(ProjectHandling::VxProjectStateFlag::IsSaved);
}

// The pause falls within the muted time in both directions: muting switches first and then sleeps,
// unmuting sleeps first and then switches. Switching happens on the message thread, while the
// sleep holds up only the caller.
void VxAutomatedTestHelper::setMuted(bool muted)
{
    const auto switchMute = [this, muted] {
        Threading::VxMainThreadTask::callBlocking(VX_SOURCE_LOCATION(), [this, muted] {
            if (m_audio_controller != nullptr)
                m_audio_controller->setMute(muted);
        });
    };
    if (muted)
    {
        switchMute();
        juce::Thread::sleep(muteSettleMs);
    }
    else
    {
        juce::Thread::sleep(muteSettleMs);
        switchMute();
    }
}

bool VxAutomatedTestHelper::isStopRequested() const
{
    // Either this helper's own flag or the process-wide request is enough to end the waits.
    return m_stop_requested || VxAutomatedTests::isStopRequested();
}

void VxAutomatedTestHelper::setWaitBudget(int milliseconds)
{
    // A negative budget becomes 0. With 0, waitWhile and the list waits return false without
    // sleeping, while a message already delivered still counts as delivered.
    m_wait_budget_ms = std::max(0, milliseconds);
}

// Stops at the first missing file, music files before project files, and raises the error with its
// full path; the log line comes first because the error leaves the function.
void VxAutomatedTestHelper::CheckTestFiles()
{
    for (const auto* list : {&Util::TestData::musicList, &Util::TestData::projectList})
        for (const auto& set : *list)
            for (const auto& file : set.getFiles())
                if (!file.existsAsFile())
                {
                    StringConcatCustom text;
                    text.appendCString("Test file not found : ");
                    text.append(file.getFullPathName().toStdString());
                    logMessage(LogLevelDebug, VxLogCategory::Test, text);
                    helperRaiseFileNotFound(file.getFullPathName());
                    return;
                }
}

void VxAutomatedTestHelper::checkAndSetCloudFolderIfNeeded(bool startedFromCommandLine)
{
    const juce::String current(Util::VxTestingDataFiles::getTestDataFolder());
    // The path is tested for being absolute before a File is made of it. A folder that exists is
    // kept and nobody is asked.
    if (juce::File::isAbsolutePath(current) && juce::File(current).isDirectory())
        return;
    if (startedFromCommandLine)
    {
        // Nobody is there to answer a box or a chooser.
        helperRaiseFileNotFound(current);
        return;
    }

    // The box is queued and not waited for, so the folder chooser below can open without the box
    // being closed first.
    Threading::VxMainThreadTask::callNonBlocking(VX_SOURCE_LOCATION(), [] {
        juce::AlertWindow::showMessageBoxAsync(
            juce::MessageBoxIconType::InfoIcon, "Nextcloud folder",
            "The nextcloud folder was not found. Please select the folder where Nextcloud is mapped to.");
    });
    VxAutomatedTestHelper chooserHelper;
    const auto chosen = chooserHelper.browseForFileObject(Directory, "Select the Nextcloud folder", juce::File());
    // Covers a cancelled chooser as well as a path that is no directory; after a cancel the error
    // carries an empty path.
    if (chosen == juce::File() || !chosen.isDirectory())
    {
        helperRaiseFileNotFound(chosen.getFullPathName());
        return;
    }
    Util::VxTestingDataFiles::setTestDataFolder(chosen.getFullPathName().toStdString());
}

// Nothing to do here: waitForPendingMessages watches the delivery of the message, not its effect.
void VxAutomatedTestHelper::handleTestMessage(const VxMessageTestMessage& /*message*/)
{
}
} // namespace VX::Test::AutomatedTest
