/*
 * Chooses and runs one guard of a transition table cell per event. selectGuard leaves its choice
 * in m_selected_guard; getTargetState and getSelectedGuardInfo read it, and execute consumes it,
 * so ask them before execute. The cell deletes its guards, so a guard must belong to one cell
 * only.
 */
#include "StateMachine/Transition.h"

#include "StateMachine/Guard.h"

namespace Ostrel::Lib::StateMachine
{
Transition::~Transition()
{
    delete m_fallback_guard;
    Guard* guard = m_first_guard;
    while (guard != nullptr)
    {
        Guard* next = guard->getNextGuard();
        delete guard;
        guard = next;
    }
}

void Transition::addGuard(Guard* guard)
{
    // A leftover link would pull foreign guards into this list, and the destructor would delete
    // them.
    guard->setNextGuard(nullptr);
    if (m_first_guard == nullptr)
        m_first_guard = guard;
    else
        m_last_guard->setNextGuard(guard);
    m_last_guard = guard;
    m_target_state = guard->getTargetStateId();
}

void Transition::setFallbackGuard(Guard* guard)
{
    if (guard == m_fallback_guard)
        return;
    // Otherwise the selection would point at the guard deleted below.
    if (m_selected_guard == m_fallback_guard)
        m_selected_guard = nullptr;
    delete m_fallback_guard;
    m_fallback_guard = guard;
}

bool Transition::selectGuard(const std::shared_ptr<StateEvent>& event)
{
    if (m_first_guard == nullptr)
    {
        m_selected_guard = m_fallback_guard;
        return m_selected_guard != nullptr;
    }
    for (Guard* guard = m_first_guard; guard != nullptr; guard = guard->getNextGuard())
    {
        if (guard->check(event))
        {
            m_selected_guard = guard;
            break;
        }
    }
    return m_selected_guard != nullptr;
}

std::int32_t Transition::getTargetState() const
{
    // Without a selection this is the target of the guard added last: after guards leading to 3
    // and 5, it is 5.
    return m_selected_guard != nullptr ? m_selected_guard->getTargetStateId() : m_target_state;
}

std::int32_t Transition::getSelectedGuardInfo() const
{
    return m_selected_guard != nullptr ? m_selected_guard->getTiming() : NoSelectedGuardInfo;
}

std::int32_t Transition::execute(const std::shared_ptr<StateEvent>& event)
{
    Guard* guard = m_selected_guard;
    // Cleared before the action runs, so the selection is gone even if the action throws.
    m_selected_guard = nullptr;
    if (guard == nullptr)
        return NoTargetState;
    guard->executeAction(event);
    return guard->getTargetStateId();
}
} // namespace Ostrel::Lib::StateMachine
