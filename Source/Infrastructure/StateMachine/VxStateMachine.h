#pragma once

#include "Infrastructure/Messaging/VxMessageListener.h"
#include "Infrastructure/Messaging/VxMessageTypes.h"
#include "Infrastructure/StateMachine/AcceptInfo.h"
#include "Infrastructure/StateMachine/StateTable.h"
#include "Infrastructure/StateMachine/VxEventHolder.h"
#include "Infrastructure/StateMachine/VxIStateMachine.h"
#include "Infrastructure/StateMachine/VxIStateMachineClientRegistration.h"
#include "Infrastructure/StateMachine/VxIStateMachineDefinition.h"
#include "Infrastructure/StateMachine/VxIStateMachineListener.h"
#include "Infrastructure/StateMachine/VxIStateMachineListenerTesting.h"
#include "Infrastructure/StateMachine/VxStateMachineEventGatekeeper.h"
#include "Infrastructure/StateMachine/VxStateMachineListenerList.h"
#include "Infrastructure/StateMachine/VxStateMachineThread.h"
#include "Utilities/VxSourceLocationInfo.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

class VxMessageHandlerInterfaceBase;

namespace VX::StateMachine
{
class VxIStateMachineActions;

// The processing state machine. Events arrive as the message StateMachineEvent on the message thread and
// run one at a time on the machine's own thread, where the gatekeeper holds back those the current state
// does not accept and the transition table runs the others. Every transition tells the listeners on the
// message thread that the old state is left and the new one entered, and waits at a barrier until they
// have all run: the state switch follows the exit notifications, the next step the entry notifications.
//
// Threads. The state-machine thread may wait for the message thread; code on the message thread must
// never wait for a transition to complete: no blocking wait for an event's processing, no blocking
// main-thread task that an action answers, no lock an action may hold while it runs. Anything else
// deadlocks at the barrier. Read-only operations (current state, stability tests, names, counters, accept
// info) serve any thread.
class VxStateMachine : public VxIStateMachine, public VxMessageListener<VxStateMachine>
{
public:
    using Table = Ostrel::Lib::StateMachine::StateTable<VxStateMachine, static_cast<int>(StateId::NumElements),
                                                        static_cast<int>(EventId::NumElements)>;
    using Definition = VxIStateMachineDefinition<VxStateMachine>;
    using EventPtr = std::shared_ptr<Ostrel::Lib::StateMachine::StateEvent>;
    using HolderPtr = std::shared_ptr<VxEventHolder>;

    // Registers the message callbacks for ApplicationIsShuttingDown and StateMachineEndOfNotificatons and
    // starts the thread; the message handler must be on.
    VxStateMachine();
    // Stops the thread and waits for its end; events still queued or held are released unprocessed.
    ~VxStateMachine() override;

    VxStateMachine(const VxStateMachine&) = delete;
    VxStateMachine& operator=(const VxStateMachine&) = delete;

    // Keeps the definition and lets it bind the entry and exit hooks of every state.
    void attachDefinition(std::shared_ptr<Definition> definition);
    // Registered as VxIStateMachineClientRegistration by the owner.
    VxIStateMachineClientRegistration& getClientRegistration() { return m_client_registration; }

    void setRunLevel(RunLevel runLevel) override;
    StateId getCurrentState() override;
    // Once, on the message thread: defines the transitions, starts receiving events and enters DiscLayout.
    // Needs the thread pool; returns when the state is DiscLayout, before the listeners have heard of it.
    void setInitialState() override;
    void addListener(VxIStateMachineListener* listener) override;
    void removeListener(VxIStateMachineListener* listener) override;
    void addSecondaryListener(VxIStateMachineListenerTesting* listener) override;
    void removeSecondaryListener(VxIStateMachineListenerTesting* listener) override;
    void setAcceptInfo(const StateMachineClient::AcceptInfo& info) override;
    StateMachineClient::AcceptInfo getAcceptInfo() override;
    void stateNotRegistered(StateId state) override;
    bool compareEventCounter(bool includeHeldEvents) override;
    int getEventCounter() override;
    std::string getStateName(StateId state) override;
    std::string getEventName(EventId event) override;
    bool isStableState(StateId state = StateId::Invalid) override;
    bool isTransitionalState(StateId state = StateId::Invalid) override;

    // What the definition and the transition table use.
    Table& getStateTable() { return m_table; }
    VxStateMachineEventGatekeeper& getGatekeeper() { return m_gatekeeper; }
    VxIStateMachineActions* getActionReceiver() const { return m_client_registration.getReceiver(); }
    // The hooks of every state: notify the listeners on the message thread and wait until they have run.
    void StateEntry(StateId state, EventPtr event);
    void StateExit(StateId state, EventPtr event);
    template <class E>
    bool checkEvent(std::shared_ptr<E> /*event*/)
    {
        return true;
    }
    template <class E>
    void noAction(std::shared_ptr<E> /*event*/)
    {
    }

    // What the thread and the gatekeeper use, on the state-machine thread.
    void routeEvent(const HolderPtr& holder);
    void processEvent(const HolderPtr& holder);
    void feedHeldEvents();
    bool isEventQueueEmpty() const;

private:
    class CallbackReceivers : public VxIStateMachineClientRegistration
    {
    public:
        void setRunLevel(RunLevel runLevel) override;
        void setReceiver(VxIStateMachineActions* receiver) override;
        VxIStateMachineActions* getReceiver() const { return m_receiver.load(); }

    private:
        std::atomic<VxIStateMachineActions*> m_receiver{nullptr};
    };

    enum class Notification
    {
        Entry,
        Exit
    };

    void onApplicationIsShuttingDown(const VxMessageApplicationIsShuttingDown& message);
    void onEndOfNotifications(const VxMessageStateMachineEndOfNotificatons& message);
    void onStateMachineEvent(const VxMessageStateMachineEvent& message);

    void enterInitialState();
    void notifyListeners(Notification notification, StateId state, const EventPtr& event,
                         const VxSourceLocationInfo& location);
    void waitForEndOfNotifications();
    void pauseBetweenLooks() const;
    bool isMessageLoopGone() const;
    void dispatchOrLeaveStrandedState(const EventPtr& event);
    void postCancelOfStrandedState();
    void tellSecondaryListeners(std::int32_t eventNumber);
    static void logStateMachine(LogLevel level, const std::string& text);

    Table m_table{this};
    CallbackReceivers m_client_registration;
    std::shared_ptr<Definition> m_definition;
    VxStateMachineListenerList<VxIStateMachineListener> m_listeners;
    VxStateMachineThread m_thread{this};
    mutable std::mutex m_accept_info_mutex;
    StateMachineClient::AcceptInfo m_accept_info;
    VxStateMachineEventGatekeeper m_gatekeeper{this};
    // The barrier: end-of-notifications messages posted and delivered. A barrier is passed once as many
    // have been delivered as had been posted up to its own, so two notification passes at once (the
    // initial state's and the first event's) cannot pass on each other's message.
    std::atomic<std::uint32_t> m_end_of_notifications_posted{0};
    std::atomic<std::uint32_t> m_end_of_notifications_delivered{0};
    std::atomic<std::uint32_t> m_received_event_count{0};
    std::atomic<std::uint32_t> m_processed_event_count{0};
    std::atomic<std::int32_t> m_last_event_number{-1};
    VxStateMachineListenerList<VxIStateMachineListenerTesting> m_secondary_listeners;
    ::VxMessageHandlerInterfaceBase* m_message_handler = nullptr;
    std::atomic<bool> m_transitions_defined{false};
    // Outstanding like an event until every listener has heard of the initial state.
    std::atomic<bool> m_initial_entry_pending{false};
    // Signalled by the initial-state job once the current state is DiscLayout.
    std::mutex m_initial_state_mutex;
    std::condition_variable m_initial_state_set;
};
} // namespace VX::StateMachine
