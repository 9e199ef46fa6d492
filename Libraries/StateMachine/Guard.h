#pragma once

#include <cstdint>
#include <memory>

namespace Ostrel::Lib::StateMachine
{
class StateEvent;

// One way out of a (state, event) cell of the transition table: a condition on the event, the action
// to run, the moment the action runs (timing bits) and the state that follows. The guards of a cell form
// a singly linked list owned by the cell.
class Guard
{
public:
    // Timing bits: when the action runs relative to the state change. The first bit that matches runs it.
    static constexpr std::int32_t BeforeExit = 1;
    static constexpr std::int32_t BeforeSwitch = 2;
    static constexpr std::int32_t BeforeEntry = 4;
    static constexpr std::int32_t AfterEntry = 8;

    // Thread modes: the action runs on the dispatching thread, or on a detached thread of its own.
    static constexpr std::int32_t CallingThread = 0;
    static constexpr std::int32_t DetachedThread = 1;

    explicit Guard(std::int32_t targetStateId) : m_target_state_id(targetStateId) {}
    virtual ~Guard();

    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;

    virtual void executeAction(const std::shared_ptr<StateEvent>& event) = 0;
    // True when the guard accepts the event.
    virtual bool check(const std::shared_ptr<StateEvent>& event) = 0;
    virtual int getEventId() const = 0;
    virtual std::int32_t getTiming() const = 0;
    virtual void setTiming(std::int32_t timing) = 0;
    virtual void setThreadMode(std::int32_t threadMode) = 0;

    std::int32_t getTargetStateId() const { return m_target_state_id; }
    Guard* getNextGuard() const { return m_next_guard; }
    void setNextGuard(Guard* next) { m_next_guard = next; }

private:
    std::int32_t m_target_state_id;
    Guard* m_next_guard = nullptr;
};
} // namespace Ostrel::Lib::StateMachine
