/*
 * Runs the processing states on a dedicated thread while the listeners are called on the message
 * thread. An event message is wrapped in a holder, counted and queued; the thread hands it to the
 * gatekeeper, which holds it or calls back processEvent to dispatch it through the transition
 * table. The entry and exit hooks post a task for each listener, then an end message, and wait
 * until that one is counted. attachDefinition must come before setInitialState, which fills in the
 * transitions before events are received.
 */
#include "Infrastructure/StateMachine/VxStateMachine.h"

#include "Infrastructure/Logging/VxLogging.h"
#include "Infrastructure/Messaging/VxMessageHandler.h"
#include "Infrastructure/Messaging/VxMessageHandlerInterfaceBase.h"
#include "Infrastructure/StateMachine/VxStateMachineEventSending.h"
#include "Infrastructure/StateMachine/VxStateMachineEvents.h"
#include "Infrastructure/ThreadPool/VxIThreadPool.h"
#include "Infrastructure/Threading/VxMainThreadTask.h"
#include "InterfaceManagement/InterfaceManager.h"
#include "Util/FinalAction.h"
#include "Utilities/VxAssertUtils.h"

#include <juce_events/juce_events.h>

#include <chrono>
#include <thread>

namespace VX::StateMachine
{
namespace
{
// A barrier that fails its first look pauses this long before the next, so a transition with an
// exit and an entry barrier can take about 100 ms even when the listeners are quick.
constexpr auto stateMachinePollInterval = std::chrono::milliseconds(50);
} // namespace

VxStateMachine::VxStateMachine()
{
    VxMessageHandler::registerMessageCallback(this, &VxStateMachine::onApplicationIsShuttingDown);
    VxMessageHandler::registerMessageCallback(this, &VxStateMachine::onEndOfNotifications);
    // No event reaches the thread until setInitialState registers the event callback, so the
    // handler pointer set below is in place before a transition reads it.
    m_thread.start();
    m_message_handler = InterfaceManager::getTypedInterface<Messaging::VxMessageHandlerInterfaceBase>();
}

VxStateMachine::~VxStateMachine()
{
    // The gatekeeper and other members declared after m_thread are destroyed before it, so the
    // thread must have ended before this body returns.
    m_thread.stopAndWait();
}

void VxStateMachine::attachDefinition(std::shared_ptr<Definition> definition)
{
    m_definition = std::move(definition);
    // The definition is used at once and must not be null. Only the state hooks are bound here;
    // the transitions wait for setInitialState.
    m_definition->defineStates(*this);
}

void VxStateMachine::CallbackReceivers::setRunLevel(RunLevel /*runLevel*/)
{
}

void VxStateMachine::CallbackReceivers::setReceiver(VxIStateMachineActions* receiver)
{
    // defineTransitions reads the receiver once and binds it into the transitions, so it must be
    // set before setInitialState; a later change does not reach them.
    m_receiver = receiver;
}

void VxStateMachine::setRunLevel(RunLevel /*runLevel*/)
{
}

VxStateMachine::StateId VxStateMachine::getCurrentState()
{
    return m_table.getCurrentState();
}

void VxStateMachine::setInitialState()
{
    VX_PRECONDITION(m_definition != nullptr);
    VX_PRECONDITION(!m_transitions_defined);
    // A missing definition returns before the exchange, so the flag stays false and a call after
    // attachDefinition can still succeed. The exchange lets only one call through.
    if (m_definition == nullptr || m_transitions_defined.exchange(true))
        return;

    m_definition->defineTransitions(*this);
    // Registered after the transitions are defined, so that no event meets a half-filled table or
    // gatekeeper.
    VxMessageHandler::registerMessageCallback(this, &VxStateMachine::onStateMachineEvent);
    // Set before the job is launched, so that compareEventCounter reports outstanding work from
    // here on, even though no event has been counted yet.
    m_initial_entry_pending = true;
    InterfaceManager::getTypedInterface<ThreadPool::VxIThreadPool>()->launchJob(
        "StateMachineSetInitialStateJob", [this] { enterInitialState(); }, ThreadPool::StandAlone, {});

    // The job switches the state before it notifies the listeners, which need this thread.
    {
        std::unique_lock lock(m_initial_state_mutex);
        // Events arrive on this same thread, so none can move the machine on from DiscLayout
        // before the condition is tested.
        m_initial_state_set.wait(lock, [this] { return getCurrentState() == StateId::DiscLayout; });
    }

    StringConcatCustom dump;
    dump.append(m_table.dump());
    logMessage(LogLevelDebug, VxLogCategory::StateMachine, dump);
}

void VxStateMachine::enterInitialState()
{
    // Runs on leaving the function, hence after StateEntry has passed its barrier, and also when a
    // call below throws.
    Ostrel::Lib::Util::FinalAction entered([this]() noexcept { m_initial_entry_pending = false; });
    const StateId previous = m_table.getCurrentState();
    // The state is set directly and not by dispatching an event, so the client notice and the
    // entry hook are called by hand below.
    m_table.setCurrentState(StateId::DiscLayout);
    {
        // Taken once the state is set: the waiter either sees the new state or is already waiting.
        std::lock_guard lock(m_initial_state_mutex);
    }
    m_initial_state_set.notify_all();
    StateMachineClient::onStateChanged(previous, StateId::DiscLayout);
    // The hook reads the event's id for its log text, so it needs a real event although none was
    // received.
    StateEntry(StateId::DiscLayout, std::make_shared<VxEvent<static_cast<std::int32_t>(EventId::SetInitalState)>>());
}

void VxStateMachine::addListener(VxIStateMachineListener* listener)
{
    m_listeners.add(listener);
}

void VxStateMachine::removeListener(VxIStateMachineListener* listener)
{
    m_listeners.remove(listener);
}

void VxStateMachine::addSecondaryListener(VxIStateMachineListenerTesting* listener)
{
    m_secondary_listeners.add(listener);
}

void VxStateMachine::removeSecondaryListener(VxIStateMachineListenerTesting* listener)
{
    m_secondary_listeners.remove(listener);
}

void VxStateMachine::setAcceptInfo(const StateMachineClient::AcceptInfo& info)
{
    {
        // The lock covers just the copy; the logging and the assertion below work on the caller's
        // info and do not hold up getAcceptInfo.
        std::lock_guard lock(m_accept_info_mutex);
        m_accept_info = info;
    }
    if (!info.defined)
    {
        const auto eventId = info.event ? info.event->getId() : static_cast<std::int32_t>(EventId::Invalid);
        logStateMachine(LogLevelWarning, "Event " + StateMachineClient::getEventName(eventId) + " not defined for state " +
                                             getStateName(info.from));
        VX_ASSERT(!"Event was not defined for state");
    }
    if (info.executed)
        logStateMachine(LogLevelTrace,
                        "Transition in progress: " + getStateName(info.from) + " --> " + getStateName(info.to));
}

StateMachineClient::AcceptInfo VxStateMachine::getAcceptInfo()
{
    std::lock_guard lock(m_accept_info_mutex);
    return m_accept_info;
}

void VxStateMachine::stateNotRegistered(StateId state)
{
    StateMachineClient::stateNotRegistered(state);
}

// True means that work is outstanding, not that the counters agree. With 5 received, 3 processed
// and 2 held, the result is true when held events are included (5 != 3) and false when they are
// not (5 == 3 + 2).
bool VxStateMachine::compareEventCounter(bool includeHeldEvents)
{
    const std::uint32_t received = m_received_event_count.load();
    const std::uint32_t processed = m_processed_event_count.load();
    if (m_initial_entry_pending)
        return true;
    if (includeHeldEvents)
        return received != processed;
    return received != processed + static_cast<std::uint32_t>(m_gatekeeper.getHeldCount());
}

int VxStateMachine::getEventCounter()
{
    // This is the send id of the last event dispatched without an exception, not a count; it is -1
    // until there is one.
    return m_last_event_number.load();
}

std::string VxStateMachine::getStateName(StateId state)
{
    return StateMachineClient::getStateName(state);
}

std::string VxStateMachine::getEventName(EventId event)
{
    return StateMachineClient::getEventName(event);
}

bool VxStateMachine::isStableState(StateId state)
{
    return !isTransitionalState(state);
}

bool VxStateMachine::isTransitionalState(StateId state)
{
    const StateId tested = state == StateId::Invalid ? getCurrentState() : state;
    return tested == StateId::TracksProcessing || tested == StateId::GrooveProcessing ||
           tested == StateId::ProjectProcessing;
}

void VxStateMachine::StateEntry(StateId state, EventPtr event)
{
    // Without a message loop nobody would run the posted calls, so the hook returns and the
    // transition goes on without telling the listeners.
    if (isMessageLoopGone())
    {
        VX_ASSERT(!"Message loop not running anymore");
        logStateMachine(LogLevelWarning,
                        "StateEntry function will not be called. Message loop does not run any more. ");
        return;
    }
    notifyListeners(Notification::Entry, state, event, VX_SOURCE_LOCATION());
}

void VxStateMachine::StateExit(StateId state, EventPtr event)
{
    if (isMessageLoopGone())
    {
        VX_ASSERT(!"Message loop not running anymore");
        logStateMachine(LogLevelWarning, "StateExit function will not be called. Message loop does not run any more. ");
        return;
    }
    notifyListeners(Notification::Exit, state, event, VX_SOURCE_LOCATION());
}

void VxStateMachine::notifyListeners(Notification notification, StateId state, const EventPtr& event,
                                     const VxSourceLocationInfo& location)
{
    const bool entry = notification == Notification::Entry;
    const std::string stateAndKind = getStateName(state) + (entry ? " State ENTRY for event " : " State EXIT for event ");
    const std::string eventName = StateMachineClient::getEventName(event->getId());
    logStateMachine(LogLevelTrace, stateAndKind + eventName);

    for (const auto& listenerEntry : m_listeners.snapshot())
    {
        // Everything is captured by value because the barrier may give up when the message loop
        // stops, and a task could then outlive this call. The shared pointer keeps the event alive
        // until then.
        auto notify = [listenerEntry, entry, state, event] {
            listenerEntry->invoke([entry, state, &event](VxIStateMachineListener& listener) {
                if (entry)
                    listener.StateEntry(state, event);
                else
                    listener.StateExit(state, event);
            });
        };
        // Posted also from the message thread, so that every listener runs before the barrier's message.
        Threading::VxMainThreadTask::TaskData task{
            location, Threading::MainThreadTaskFlags::NonBlocking | Threading::MainThreadTaskFlags::AlwaysPost,
            std::move(notify)};
        if (!Threading::VxMainThreadTask::callAsync(std::move(task)))
        {
            Util::VxAssertionControl::failedCheck(location, "!\"Message loop not running anymore\"");
            logStateMachine(LogLevelWarning, entry ? "StateEntry function could not inserted into message loop"
                                                   : "StateExit function could not inserted into message loop");
        }
    }

    waitForEndOfNotifications();
    logStateMachine(LogLevelTrace, getStateName(state) +
                                       (entry ? " Done: State ENTRY for event " : " Done: State EXIT for event ") +
                                       eventName);
}

// With 3 end messages delivered and tickets 4 and 5 waiting, the next delivery releases ticket 4
// and the one after it ticket 5.
void VxStateMachine::waitForEndOfNotifications()
{
    // Taken after the notifications have been posted: any end message posted from now on follows them.
    const std::uint32_t ticket = ++m_end_of_notifications_posted;
    if (VxMessageHandler::postMessageAsync(
            VxMessageHandler::createMessage<VxMessageStateMachineEndOfNotificatons>()) == 0)
    {
        // Nothing will deliver it; count it so that later barriers do not wait for it.
        ++m_end_of_notifications_delivered;
        // The barrier is given up here, so the caller may go on before the listeners have run.
        return;
    }
    const auto passed = [this, ticket] {
        // The signed difference survives the wrap of the counters: for ticket 0 after a wrap,
        // 4294967295 delivered gives -1 and keeps waiting, while 0 delivered gives 0 and passes.
        return static_cast<std::int32_t>(m_end_of_notifications_delivered.load() - ticket) >= 0;
    };
    // Once the message loop has stopped, the message may never be delivered.
    while (!passed() && !isMessageLoopGone())
        pauseBetweenLooks();
}

// On the message thread this dispatches other messages for the length of the interval, so
// unrelated handlers can run in the middle of the caller.
void VxStateMachine::pauseBetweenLooks() const
{
    // Sleeping on the message thread would keep the message from being delivered.
    if (m_message_handler != nullptr && m_message_handler->isThisTheMessageThread())
        juce::MessageManager::getInstance()->runDispatchLoopUntil(
            static_cast<int>(stateMachinePollInterval.count()));
    else
        std::this_thread::sleep_until(std::chrono::steady_clock::now() + stateMachinePollInterval);
}

bool VxStateMachine::isMessageLoopGone() const
{
    // Asks for the instance without creating one, so that a mere check during shutdown does not
    // bring a new message manager to life.
    if (juce::MessageManager::getInstanceWithoutCreating() == nullptr)
        return true;
    return m_message_handler != nullptr && m_message_handler->isQuitMessagePosted();
}

void VxStateMachine::routeEvent(const HolderPtr& holder)
{
    m_gatekeeper.route(holder);
}

void VxStateMachine::processEvent(const HolderPtr& holder)
{
    // Counted however the processing ends, so that nobody waits for it for ever.
    Ostrel::Lib::Util::FinalAction countAsProcessed([this]() noexcept { ++m_processed_event_count; });

    StringConcatCustom opening;
    opening.append(std::string(31, '-'));
    opening.appendCString(" Begin Transition \\\\\\");
    logMessage(LogLevelTrace, VxLogCategory::SMThread, opening);

    const EventPtr& event = holder->getEvent();
    StringConcatCustom processing;
    processing.append(getStateName(getCurrentState()));
    processing.appendCString(" Processing event ");
    processing.append(holder->toString());
    processing.appendCString(". Values : ");
    processing.append(event->toString());
    logMessage(LogLevelTrace, VxLogCategory::SMThread, processing);

    // An exception leaves from here: the event number, the secondary listeners and the held queue
    // are then skipped, but the event still counts as processed.
    dispatchOrLeaveStrandedState(event);
    // Stored before the secondary listeners are told, so that one calling getEventCounter gets the
    // number it was just given.
    m_last_event_number = static_cast<std::int32_t>(holder->getEventNumber());
    tellSecondaryListeners(m_last_event_number);
    // Comes last because the state reached may accept held events. They run inside this call, so
    // this event is counted as processed only after them.
    m_gatekeeper.processQueue();
}

void VxStateMachine::feedHeldEvents()
{
    m_gatekeeper.processQueue();
}

// Looks at the thread's queue only; events held by the gatekeeper are not included.
bool VxStateMachine::isEventQueueEmpty() const
{
    return m_thread.isQueueEmpty();
}

void VxStateMachine::dispatchOrLeaveStrandedState(const EventPtr& event)
{
    try
    {
        m_table.dispatch(event);
    }
    catch (...)
    {
        postCancelOfStrandedState();
        throw;
    }
}

void VxStateMachine::postCancelOfStrandedState()
{
    // The action that failed will not send the event that ends its transitional state; without this one
    // the machine would hold back every later event for ever.
    const StateId state = getCurrentState();
    // A failure in a stable state needs no cancel, since such a state accepts every event. Without
    // the message handler the cancel could not be posted.
    if (!isTransitionalState(state) || !VxMessageHandler::isInitialized())
        return;

    EventId cancel = EventId::Invalid;
    switch (state)
    {
        case StateId::TracksProcessing: cancel = EventId::TracksProcessingDidCancel; break;
        case StateId::ProjectProcessing: cancel = EventId::ProjectProcessingDidCancel; break;
        case StateId::GrooveProcessing: cancel = EventId::GrooveProcessingDidCancel; break;
        default: return;
    }
    logStateMachine(LogLevelWarning, getStateName(state) + " Transition failed. Leaving the state with event " +
                                         getEventName(cancel));
    // The id is part of the event's type, so the value chosen at run time has to be mapped to a
    // type. Events 8, 14 and 19 have transitions to DiscLayout without an action, so no action can
    // fail again on the way out.
    switch (cancel)
    {
        case EventId::TracksProcessingDidCancel: sendStateMachineEvent<VxEvent<8>>(); break;
        case EventId::ProjectProcessingDidCancel: sendStateMachineEvent<VxEvent<14>>(); break;
        default: sendStateMachineEvent<VxEvent<19>>(); break;
    }
}

void VxStateMachine::tellSecondaryListeners(std::int32_t eventNumber)
{
    // Called directly, with no post to the message thread and no barrier, so a slow listener
    // delays the next event.
    for (const auto& entry : m_secondary_listeners.snapshot())
        entry->invoke([eventNumber](VxIStateMachineListenerTesting& listener) { listener.eventProcessed(eventNumber); });
}

void VxStateMachine::onApplicationIsShuttingDown(const VxMessageApplicationIsShuttingDown& /*message*/)
{
    // Only asks the thread to stop. Waiting here could deadlock, as a transition in progress may
    // need the message thread for its barrier.
    m_thread.requestStop();
}

void VxStateMachine::onEndOfNotifications(const VxMessageStateMachineEndOfNotificatons& /*message*/)
{
    // Nobody is signalled; the waiting barriers notice the new count at their next look.
    ++m_end_of_notifications_delivered;
}

void VxStateMachine::onStateMachineEvent(const VxMessageStateMachineEvent& message)
{
    const EventPtr& event = message.getPayload().m_event;
    VX_PRECONDITION(event != nullptr);
    // A message without an event is dropped before it is counted; otherwise it would stay
    // outstanding for ever.
    if (event == nullptr)
        return;
    auto holder = std::make_shared<VxEventHolder>(event, static_cast<std::uint32_t>(message.getSendId()));
    // Counted before it is queued, so that the thread cannot finish an event that has not yet been
    // counted as received.
    ++m_received_event_count;
    m_thread.queueEvent(std::move(holder));
}

void VxStateMachine::logStateMachine(LogLevel level, const std::string& text)
{
    StringConcatCustom line;
    line.append(text);
    logMessage(level, VxLogCategory::StateMachine, line);
}
} // namespace VX::StateMachine
