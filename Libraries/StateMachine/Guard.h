#pragma once

#include <cstdint>
#include <memory>

namespace Ostrel::Lib::StateMachine
{
class StateEvent;

// One way out of a (state, event) cell of the transition table: a condition on the event, the action
// to run and the state that follows. The guards of a cell form a singly linked list owned by the cell.
class Guard
{
public:
    explicit Guard(std::int32_t targetStateId) : m_target_state_id(targetStateId) {}
    virtual ~Guard();

    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;

    virtual void runAction(const std::shared_ptr<StateEvent>& event) = 0;
    // True when the guard accepts the event.
    virtual bool testCondition(const std::shared_ptr<StateEvent>& event) = 0;
    virtual int getEventId() const = 0;
    virtual std::int32_t getInfo() const = 0;
    virtual void setInfo(std::int32_t info) = 0;

    std::int32_t getTargetStateId() const { return m_target_state_id; }
    Guard* getNextGuard() const { return m_next_guard; }
    void setNextGuard(Guard* next) { m_next_guard = next; }

private:
    std::int32_t m_target_state_id;
    Guard* m_next_guard = nullptr;
};
} // namespace Ostrel::Lib::StateMachine
