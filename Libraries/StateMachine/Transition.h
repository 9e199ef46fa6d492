#pragma once

#include <cstdint>
#include <memory>

namespace Ostrel::Lib::StateMachine
{
class Guard;
class StateEvent;

// One cell of the transition table, for one (state, event) pair. The engine calls, per event:
// selectGuard, getTargetState (-1: no transition in this state), execute.
class Transition
{
public:
    static constexpr std::int32_t NoTargetState = -1;
    static constexpr std::int32_t NoSelectedGuardInfo = 256;

    Transition() = default;
    virtual ~Transition();

    Transition(const Transition&) = delete;
    Transition& operator=(const Transition&) = delete;

    // Takes ownership; the guard is appended to the conditional guards.
    void addGuard(Guard* guard);
    // Takes ownership; used only while the cell has no conditional guards.
    void setFallbackGuard(Guard* guard);

    // The first conditional guard that accepts the event is selected; with no conditional guards the
    // fallback guard is. Answers whether a guard is selected.
    bool selectGuard(const std::shared_ptr<StateEvent>& event);
    std::int32_t getTargetState() const;
    // Whether at least one conditional guard was added.
    bool hasGuards() const { return m_first_guard != nullptr; }
    // The timing bits of the selected guard; NoSelectedGuardInfo without a selection.
    std::int32_t getSelectedGuardInfo() const;
    // Runs the selected guard's action and clears the selection; -1 when nothing was selected.
    std::int32_t execute(const std::shared_ptr<StateEvent>& event);

private:
    Guard* m_selected_guard = nullptr;
    Guard* m_fallback_guard = nullptr;
    Guard* m_first_guard = nullptr;
    Guard* m_last_guard = nullptr;
    std::int32_t m_target_state = NoTargetState;
};
} // namespace Ostrel::Lib::StateMachine
