#pragma once

#include "Infrastructure/StateMachine/StateMachineClient.h"
#include "Infrastructure/StateMachine/VxEventHolder.h"
#include "Logging/LogLevel.h"

#include <atomic>
#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <string>

namespace VX::StateMachine
{
class VxStateMachine;

// Decides for every event the state-machine thread takes whether the current state accepts it. A stable
// state accepts every event; a transitional state only the events that leave it. Events not accepted are
// held back and fed to the machine again after each processed event, oldest first, for as long as the
// current state accepts the oldest. Runs on the state-machine thread, except that the transitions are
// registered on the message thread before the machine receives events; the held count is read anywhere.
class VxStateMachineEventGatekeeper
{
public:
    using StateId = StateMachineClient::StateId;
    using EventId = StateMachineClient::EventId;
    using HolderPtr = std::shared_ptr<VxEventHolder>;

    explicit VxStateMachineEventGatekeeper(VxStateMachine* machine);

    VxStateMachineEventGatekeeper(const VxStateMachineEventGatekeeper&) = delete;
    VxStateMachineEventGatekeeper& operator=(const VxStateMachineEventGatekeeper&) = delete;

    // Told of every transition before it is added to the table; StateId::Invalid stands for the current
    // state. Only transitions that leave a transitional state are kept.
    void registerTransition(StateId from, StateId to, EventId event);

    bool accepts(const VxEventHolder& holder) const;
    void hold(HolderPtr holder);
    // The step for an event taken from the thread's queue: processed when accepted, otherwise held.
    void route(const HolderPtr& holder);
    bool canFeed() const;
    void feedOldest();
    // Feeds held events while the current state accepts the oldest; does nothing while already feeding.
    void processQueue();

    bool hasHeldEvents() const;
    // Readable from any thread.
    std::size_t getHeldCount() const { return m_held_count.load(); }
    // StateId::Invalid stands for the current state.
    bool isTransitionalState(StateId state) const;

private:
    static void logGatekeeper(LogLevel level, const char* text, const std::string& value);

    VxStateMachine* const m_machine;
    std::map<EventId, StateId> m_exits;
    std::deque<HolderPtr> m_held;
    bool m_feeding = false;
    std::atomic<std::size_t> m_held_count{0};
};
} // namespace VX::StateMachine
