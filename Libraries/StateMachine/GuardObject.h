#pragma once

#include "StateMachine/Guard.h"
#include "StateMachine/StateEvent.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <utility>

namespace Ostrel::Lib::StateMachine
{
// The guard of the transitions of one event class E. The cell it sits in is indexed by E's id, so the
// event it is handed is always an E. DefaultTiming is the timing a new guard has.
template <class E, std::int32_t DefaultTiming>
class GuardObject : public Guard
{
public:
    using Condition = std::function<bool(std::shared_ptr<E>)>;
    using Action = std::function<void(std::shared_ptr<E>)>;

    GuardObject(Condition condition, Action action, std::int32_t targetStateId)
        : Guard(targetStateId)
        , m_condition(std::move(condition))
        , m_action(std::move(action))
    {
    }

    void executeAction(const std::shared_ptr<StateEvent>& event) override
    {
        if (!m_action)
            return;
        auto typedEvent = std::static_pointer_cast<E>(event);
        if (m_thread_mode == DetachedThread)
            std::thread([action = m_action, typedEvent] { action(typedEvent); }).detach();
        else
            m_action(std::move(typedEvent));
    }

    bool check(const std::shared_ptr<StateEvent>& event) override
    {
        if (!m_condition)
            return false;
        return m_condition(std::static_pointer_cast<E>(event));
    }

    int getEventId() const override { return E::Id; }
    std::int32_t getTiming() const override { return m_timing; }
    void setTiming(std::int32_t timing) override { m_timing = timing; }
    void setThreadMode(std::int32_t threadMode) override { m_thread_mode = threadMode; }

private:
    Condition m_condition;
    Action m_action;
    std::int32_t m_timing = DefaultTiming;
    std::int32_t m_thread_mode = CallingThread;
};
} // namespace Ostrel::Lib::StateMachine
