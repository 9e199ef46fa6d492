/*
 * Sorts events by whether the current state accepts them and keeps the others in arrival order.
 * The exits registered for transitional states are the basis of the decision. Accepted events go
 * back to the machine's processEvent, which ends by calling processQueue here, so the two classes
 * call each other and a flag keeps the feeding from nesting.
 */
#include "Infrastructure/StateMachine/VxStateMachineEventGatekeeper.h"

#include "Infrastructure/Logging/VxLogging.h"
#include "Infrastructure/StateMachine/VxStateMachine.h"
#include "Util/FinalAction.h"

#include <string>

namespace VX::StateMachine
{
VxStateMachineEventGatekeeper::VxStateMachineEventGatekeeper(VxStateMachine* machine)
    : m_machine(machine)
{
}

void VxStateMachineEventGatekeeper::registerTransition(StateId from, StateId to, EventId event)
{
    const StateId start = from == StateId::Invalid ? m_machine->getCurrentState() : from;
    if (!isTransitionalState(start))
        return;
    // The target state is not looked at, so the groove-to-groove cancel transition counts as an
    // exit too and is accepted in GrooveProcessing. The key is the event alone: registering it for
    // a second transitional state replaces the first.
    m_exits[event] = start;

    StringConcatCustom text;
    text.appendCString("Registering transitional states. Start state:");
    text.append(StateMachineClient::getStateNameText(start));
    text.appendCString("-> Event:");
    text.append(StateMachineClient::getEventNameText(event));
    text.appendCString("-> End State: ");
    text.append(StateMachineClient::getStateNameText(to));
    logMessage(LogLevelDebug, VxLogCategory::StateMachine, text);
}

bool VxStateMachineEventGatekeeper::accepts(const VxEventHolder& holder) const
{
    const StateId current = m_machine->getCurrentState();
    if (!isTransitionalState(current))
        return true;
    // In TracksProcessing, events 7 and 8 are accepted; event 13 is found as well, but belongs to
    // ProjectProcessing and is held.
    const auto exit = m_exits.find(static_cast<EventId>(holder.getEvent()->getId()));
    return exit != m_exits.end() && exit->second == current;
}

void VxStateMachineEventGatekeeper::hold(HolderPtr holder)
{
    logGatekeeper(LogLevelInfo, "SMGatekeeper: Event not defined for state. Event queued: ", holder->toString());
    m_held.push_back(std::move(holder));
    // The deque belongs to the state-machine thread; this atomic copy of its size is what other
    // threads read, so it must follow every change.
    m_held_count = m_held.size();
}

void VxStateMachineEventGatekeeper::route(const HolderPtr& holder)
{
    if (accepts(*holder))
        m_machine->processEvent(holder);
    else
        hold(holder);
}

bool VxStateMachineEventGatekeeper::canFeed() const
{
    // Only the oldest event is tested. If it is not accepted, it also blocks later ones that would
    // be, which keeps the order.
    return !m_held.empty() && accepts(*m_held.front());
}

void VxStateMachineEventGatekeeper::feedOldest()
{
    // The event leaves the held queue before it is processed: while it runs it is in progress, not held,
    // and it is gone also when its processing fails.
    HolderPtr oldest = std::move(m_held.front());
    m_held.pop_front();
    m_held_count = m_held.size();
    logGatekeeper(LogLevelInfo, "SMGatekeeper: Processing queue. Feeding event to state machine: ", oldest->toString());

    route(oldest);

    std::string count = std::to_string(m_held.size());
    count.append(", SMQueue empty:");
    count.append(m_machine->isEventQueueEmpty() ? "true" : "false");
    logGatekeeper(LogLevelInfo, "SMGatekeeper: Num queue entries:", count);
}

void VxStateMachineEventGatekeeper::processQueue()
{
    // processEvent calls this again for each event being fed. Returning here leaves the next one
    // to the outer loop instead of recursing deeper with every held event.
    if (m_feeding)
        return;
    // Tested anew each round, since the event just fed may have changed the state. With three
    // add-tracks events held, the first enters TracksProcessing and the other two stay until event
    // 7 or 8 has left it.
    while (canFeed())
    {
        m_feeding = true;
        Ostrel::Lib::Util::FinalAction clearFeeding([this]() noexcept { m_feeding = false; });
        feedOldest();
    }
}

bool VxStateMachineEventGatekeeper::hasHeldEvents() const
{
    return !m_held.empty();
}

bool VxStateMachineEventGatekeeper::isTransitionalState(StateId state) const
{
    return m_machine->isTransitionalState(state);
}

void VxStateMachineEventGatekeeper::logGatekeeper(LogLevel level, const char* text, const std::string& value)
{
    StringConcatCustom line;
    line.appendCString("VxStateMachineEventGatekeeper: ");
    line.appendCString(text);
    line.append(value);
    logMessage(level, VxLogCategory::StateMachine, line);
}
} // namespace VX::StateMachine
